// Any bytes given to the CT-e reader as a file's content: it answers with a document, an event or
// a reason, never crashes, and what it calls a CT-e keeps the promises the desk relies on.
#include <cmath>

#include <QByteArray>

#include "FuzzInput.h"
#include "cte/LeituraCte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const cte::LeituraCte r = cte::LeCte(xml);
    const std::string entrada(xml.constData(), xml.size());
    fuzz::Check(r.Falha.empty() == (r.Tipo != cte::Conteudo::Invalido), "a refusal, and only a refusal, says why",
                entrada);
    if (r.Tipo != cte::Conteudo::Cte) return 0;
    const cte::DocumentoCte& d = r.Documento;
    fuzz::Check(d.Modelo == "57", "only model 57 is a CT-e", entrada);
    fuzz::Check(d.Versao == "3.00" || d.Versao == "4.00", "only the two layouts are read", entrada);
    fuzz::Check(d.ChaveValida == cte::ChaveValida(d.Chave), "the key's mark is its check digit's", entrada);
    fuzz::Check(std::isfinite(d.ValorPrestacao) && d.ValorPrestacao >= 0, "the value is an amount", entrada);
    for (const auto& c : d.Componentes)
        fuzz::Check(std::isfinite(c.Valor) && c.Valor >= 0, "each component is an amount", entrada);
    return 0;
}
