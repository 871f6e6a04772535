/*
 * Chooses the database a read-only window queries and turns the state of that choice into a
 * notice. A window takes the name from Banco, reads through it and hands the same name to
 * MostraAviso, which gets its text from Aviso. Banco has to run first, because the data module's
 * BancoConsulta opens the standby and records whether it was unreachable, which Aviso then
 * reports.
 */
#include "session/Consulta.h"

#include <algorithm>
#include <cmath>

#include "platform/db/TQuery.h"
#include "platform/ui/Controls.h"
#include "session/U_Datamodule_Library.h"

namespace consulta {

namespace {

// How far behind the server read is: nothing on a primary, nor on a standby that has applied all
// it received (an idle primary sends nothing, however old its last commit); else the age of the
// last transaction applied.
const char* const kSqlAtraso[] = {
    "select case when not pg_is_in_recovery() then 0",
    "            when pg_last_wal_receive_lsn() <= pg_last_wal_replay_lsn() then 0",
    "            else coalesce(extract(epoch from now() - pg_last_xact_replay_timestamp()), 0) end atraso",
};

}  // namespace

std::string Banco() { return DataModule_Library ? DataModule_Library->BancoConsulta() : "Data_Base"; }

QString Aviso(const std::string& Banco) {
    // The name tells which server was read: under Data_Base the module's flag alone decides on a
    // notice, and no lag query runs.
    if (Banco == "Data_Base") {
        if (DataModule_Library && DataModule_Library->ConsultaIndisponivel())
            return QString::fromUtf8(
                "A réplica de consulta não respondeu: os dados foram lidos do servidor principal.");
        return {};
    }
    TQuery q(Banco);
    q.SQL().AddStrings(kSqlAtraso);
    q.Open();
    const double atraso = q.FieldByName("atraso")->AsFloat();
    if (atraso <= kAtrasoAviso) return {};
    return QString::fromUtf8(
               "Dados lidos da réplica de consulta, atrasada em %1: as alterações mais recentes "
               "podem ainda não aparecer.")
        .arg(TextoAtraso(atraso));
}

QString TextoAtraso(double Segundos) {
    // Rounding comes before the split into units, so 59.6 s becomes 60 and reads "1 min", not "60
    // s". A negative lag, possible when the servers' clocks differ, counts as 0.
    const long long s = std::llround(std::max(0.0, Segundos));
    if (s < 60) return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return s % 60 ? QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60) : QStringLiteral("%1 min").arg(s / 60);
    // Seconds are dropped from one hour up: 3659 s leaves min at 0 and reads "1 h".
    const long long min = (s % 3600) / 60;
    return min ? QStringLiteral("%1 h %2 min").arg(s / 3600).arg(min) : QStringLiteral("%1 h").arg(s / 3600);
}

TLabel* CriaAviso(QWidget* Janela) {
    auto* rotulo = new TLabel(Janela, QStringLiteral("LabelConsulta"));
    rotulo->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    rotulo->setContentsMargins(8, 2, 8, 2);
    rotulo->setWordWrap(true);
    rotulo->setVisible(false);
    return rotulo;
}

void MostraAviso(TLabel* Rotulo, const std::string& Banco) {
    const QString aviso = Aviso(Banco);
    Rotulo->SetCaption(aviso);
    Rotulo->setVisible(!aviso.isEmpty());
}

}  // namespace consulta
