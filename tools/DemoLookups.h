// The report filter lookup as the demo shows it: carriers to tick, with their active flag.
#pragma once

#include "lookup/C_PesquisaGlobal5Report.h"

inline void DemoCarrierFilter(TParametrosPesquisa& Parametros) {
    Parametros.Sql =
        "select 0 sel, t.sequencial_transportadora codigo, t.razao_social transportadora, e.ativa ativo "
        "from talix_ven.transportadora t join talix_ven.v_entidade e on e.id_entidade = t.id_entidade "
        "order by t.razao_social";
    Parametros.utilizaMultiplasSelecao = true;
}
