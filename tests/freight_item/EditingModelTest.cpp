// Random sequences of a clerk's edits in the freight item editor, from a fixed seed, on demo
// receipts of each pricing mode: after each save, a sequence that changed a pricing input
// stores the parts that the price tables give for the inputs stored, worked out here by the
// test's own arithmetic over rows it reads itself (never by the desk's or the server's pricing);
// one that changed none keeps the parts stored before, and the total is their sum (the agreed
// value for a combined receipt, 0 for a linked one). The clerk may change the km (asked for a
// justification). A failing sequence is printed so that it can be kept.
// Each sequence opens and saves a receipt (about a second), so the suite runs a dozen per order;
// TALIX_MODEL_SEQUENCES=200 runs that many in all, from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <locale>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"

using namespace talix::test;

namespace {

constexpr unsigned kSeed = 27;
int SequencesPerOrder() {
    const char* all = std::getenv("TALIX_MODEL_SEQUENCES");
    return all ? std::max(1, std::atoi(all) / 4) : 12;
}
// Boxes answered ahead: no step shows more, and the clerk's sequences never meet the closing question.
constexpr size_t kAnswersAhead = 4;

struct Receipt {
    int order, receipt;
};
// Per-km (a band limit, head scaling), combined (with and without per-km rows), sector (with tolls).
const Receipt kReceipts[] = {{1001, 7001}, {1011, 7020}, {1011, 7023}, {1011, 7026},
                             {1003, 7006}, {1002, 7005}, {1002, 7004}};
const int kOrders[] = {1001, 1011, 1003, 1002};

// What a clerk types, by field.
const char* const kCarriers[] = {"1", "2", "3", "6", "14"};  // per-km, sector, combined, sector elsewhere, combined
const char* const kFleets[] = {"1", "2", "3"};
const char* const kKm[] = {"0", "15", "55", "80", "85", "100", "120", "1.200", "330"};
const char* const kHead[] = {"10", "18", "20"};
const char* const kAmounts[] = {"0", "12,50", "30", "50"};
const char* const kAgreed[] = {"1.100", "2.500,75", "3500"};

enum class Action { Carrier, Fleet, KmAsphalt, KmDirt, Head, Toll, Additional, Discount, Link, Agreed, Count };
const char* const kActionNames[] = {"carrier", "fleet",      "km asphalt", "km dirt", "head",
                                    "toll",    "additional", "discount",   "link",    "agreed"};

// The stored row's columns the model reads, empty as 0.
struct Row {
    double asphalt = 0, dirt = 0, exit = 0, toll = 0, additional = 0, discount = 0, freight = 0;
    double combined = 0, kind = 0;
    std::pair<double, double> km;
    bool linked = false;
    std::string whole;  // the row as text, to see that nothing changed
};

class EditingModel : public EditorSession {
protected:
    EditingModel() {
        // a clerk who may change the negotiated km, and justifies each change at the save
        db.exec("update talix_rh.funcionario set permite_alterar_km_negociado = 1 where username = 'ANA'");
        // the document data an outside carrier needs, so that saves are refused only for what the model does
        db.exec(
            "update talix_pec.recebimento_gado set ctrc = 'CT-' || id_recebimento_gado, serie = '1' "
            "where ctrc is null and id_recebimento_gado in (7006)");
    }

    Row Read(int receipt) {
        const std::string id = std::to_string(receipt);
        Row r;
        const auto num = [&](const char* column) {
            return CTextToFloat(
                db.scalar("select coalesce(" + std::string(column) +
                          ", 0)::text from talix_pec.recebimento_gado where id_recebimento_gado = " + id));
        };
        r.asphalt = num("valor_frete_asfalto");
        r.dirt = num("valor_frete_terra");
        r.exit = num("valor_saida");
        r.toll = num("valor_pedagio");
        r.additional = num("valor_adicional_frete");
        r.discount = num("valor_desconto_frete");
        r.freight = num("valor_frete");
        r.km = {num("km_negociado"), num("km_negociado_terra")};
        r.combined = CTextToFloat(
            db.scalar("select coalesce(c.combinado, 0)::text from talix_pec.recebimento_gado r "
                      "join talix_ven.transportadora t using (sequencial_transportadora) "
                      "left join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra "
                      "where r.id_recebimento_gado = " +
                      id));
        r.kind = CTextToFloat(
            db.scalar("select coalesce(c.tipo_tabela_preco_gado, 0)::text from talix_pec.recebimento_gado r "
                      "join talix_ven.transportadora t using (sequencial_transportadora) "
                      "left join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra "
                      "where r.id_recebimento_gado = " +
                      id));
        r.linked = db.scalar(
                       "select (id_recebimento_gado_principal is not null)::text from talix_pec.recebimento_gado "
                       "where id_recebimento_gado = " +
                       id) == "true";
        r.whole = db.scalar("select r::text from talix_pec.recebimento_gado r where id_recebimento_gado = " + id);
        return r;
    }

    // What the price tables give for the receipt's stored inputs, in cents as stored; a price the
    // tables lack is 0. The band is the lowest that holds the total km and prices the fleet type;
    // I is the band's value, U the km times it, C that times negotiated over transported head;
    // a part is then scaled by penned over weighed head when those differ. The sector is the lowest
    // of the farm's city in the carrier's active collection table.
    struct Prices {
        double asphalt = 0, dirt = 0, exit = 0, sector = 0, tableToll = 0;
    };
    double Number(const std::string& sql) {
        return CTextToFloat(db.scalar("select coalesce((" + sql + ")::text, '0')"));
    }
    static std::string Literal(double v) {
        std::ostringstream o;
        o.imbue(std::locale::classic());
        o << std::setprecision(17) << v;
        return o.str();
    }
    Prices Oracle(int receipt, const Row& stored) {
        const std::string of = " from talix_pec.recebimento_gado r where r.id_recebimento_gado = " +
                               std::to_string(receipt);
        const std::string calc =
            " from talix_pec.recebimento_gado r join talix_ven.transportadora t using (sequencial_transportadora)"
            " join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra"
            " where r.id_recebimento_gado = " +
            std::to_string(receipt);
        const double kmAsphalt = Number("select r.km_negociado" + of),
                     kmDirt = Number("select r.km_negociado_terra" + of);
        const double total = kmAsphalt + kmDirt;
        const double negotiated = Number("select r.cabecas_negociada" + of);
        const double transported = Number(
            "select sum(i.quantidade) from talix_pec.item_recebimento_gado i where "
            "i.id_recebimento_gado = " +
            std::to_string(receipt));
        const double weighed = Number(
            "select sum(p.quantidade_bovino) from talix_pec.pesagem_gado p join "
            "talix_pec.recebimento_gado r using (id_pesagem_gado) where "
            "p.id_ordem_compra_gado = r.id_ordem_compra_gado and r.id_recebimento_gado = " +
            std::to_string(receipt));
        const double penned = Number(
            "select sum(l.quantidade) from talix_pec.item_recebimento_gado i join "
            "talix_pec.lote_abate_curral l using (id_item_recebimento_gado) where "
            "l.situacao = 'C' and i.id_recebimento_gado = " +
            std::to_string(receipt));
        const std::string band =
            "select %s from talix_ven.preco_frete_km p join talix_ven.preco_frete_km_item i using (id_preco_frete_km)"
            " join talix_ven.preco_frete_km_frota f using (id_preco_frete_km_item)"
            " where p.ativo = 1 and p.id_preco_frete_km = (select c.id_preco_frete_km" +
            calc + ") and f.codigo_tipo_frota = (select r.codigo_tipo_frota" + of + ") and " + Literal(total) +
            " between i.km_inicial and i.km_final order by i.km_inicial, i.id_preco_frete_km_item limit 1";
        const auto fromBand = [&](const char* column) {
            std::string sql = band;
            sql.replace(sql.find("%s"), 2, column);
            return sql;
        };
        const std::string type = db.scalar(fromBand("i.tipo_valor"));
        const auto part = [&](double km, double price) {
            double value = 0;
            if (km <= 0) return 0.0;
            if (type == "I") value = price;
            if (type == "U") value = km * price;
            if (type == "C") value = transported > 0 ? km * price * negotiated / transported : km * price;
            if (weighed > 0 && weighed != penned) value = value / weighed * penned;
            return std::round(value * 100) / 100;
        };
        Prices p;
        if (!stored.linked) {
            p.asphalt = part(kmAsphalt, Number(fromBand("f.valor_asfalto")));
            p.dirt = part(kmDirt, Number(fromBand("f.valor_terra")));
            p.exit = Number(fromBand("f.valor_saida"));
        }
        const std::string sector =
            "select %s from talix_pec.propriedade_rural pr join talix_fin.cep using (cep)"
            " join talix_pec.setor_coleta_cidade scc on scc.id_cidade = cep.codigo_cidade"
            " join talix_pec.preco_frete_coleta_setor ps using (id_setor_coleta)"
            " join talix_pec.preco_frete_coleta pc on pc.id_preco_frete_coleta = ps.id_preco_frete_coleta and pc.ativo = 1"
            " join talix_pec.preco_frete_coleta_frota pf using (id_preco_frete_coleta_setor)"
            " join talix_fro.tipo_frota tf on tf.codigo_tipo = pf.tipo_frota"
            " where pr.id_propriedade_rural = (select r.id_propriedade_rural" +
            of + ") and pc.id_preco_frete_coleta = (select c.id_preco_frete_coleta" + calc +
            ") and pf.tipo_frota = (select r.codigo_tipo_frota" + of +
            ") order by scc.id_setor_coleta, ps.id_preco_frete_coleta_setor limit 1";
        const auto fromSector = [&](const char* column) {
            std::string sql = sector;
            sql.replace(sql.find("%s"), 2, column);
            return Number(sql);
        };
        if (!stored.linked) {
            p.sector = fromSector("pf.valor");
            p.tableToll = fromSector("pf.valor_pedagio");
        }
        return p;
    }

    std::mt19937 rng{kSeed};
    // std::uniform_int_distribution differs between libraries; the sequences must not
    int Pick(int n) { return int(rng() % unsigned(n)); }
    template <size_t N>
    const char* Pick(const char* const (&values)[N]) {
        return values[Pick(int(N))];
    }
};

// The clerk's view of one sequence: what was typed and what the window should then store.
struct Clerk {
    std::ostringstream log;
    bool pricingChanged = false;
    double additional = 0, discount = 0;
    std::optional<std::pair<double, double>> beforeLink;
    std::optional<double> agreed;  // the combined freight value typed or stored
};

}  // namespace

TEST_F(EditingModel, EverySavedFreightIsTheOneItsInputsGive) {
    size_t answered = 0;  // boxes answered so far, shown or waiting
    int ran[int(Action::Count)] = {};
    int kmSaved = 0;  // saves that stored another negotiated km
    OpenOrder(kOrders[0]);
    for (int order : kOrders) {
        if (order != kOrders[0]) {
            CloseList();
            OpenOrder(order);
        }
        std::vector<Receipt> receipts;
        for (const Receipt& r : kReceipts)
            if (r.order == order) receipts.push_back(r);
        for (int seq = 0; seq < SequencesPerOrder(); ++seq) {
            const Receipt& rc = receipts[size_t(Pick(int(receipts.size())))];
            const Row before = Read(rc.receipt);
            Clerk clerk;
            clerk.additional = before.additional;
            clerk.discount = before.discount;
            if (before.combined == 1) clerk.agreed = before.freight;
            clerk.log << "sequence " << order << "/" << seq << ", receipt " << rc.receipt << ":";
            bool saved = false;
            const int actions = 1 + Pick(6);

            while (ui.Shown().size() + kAnswersAhead > answered) {
                ui.Answer(mrOk);  // the opening's boxes
                ++answered;
            }
            Edit(rc.receipt, [&](TF_FechamentoFreteDetalheItem& ed) {
                for (int a = 0; a < actions; ++a) {
                    const auto action = Action(Pick(int(Action::Count)));
                    QLineEdit* field = nullptr;
                    const char* typed = nullptr;
                    switch (action) {
                        case Action::Carrier: field = ed.DBEdit1, typed = Pick(kCarriers); break;
                        case Action::Fleet: field = ed.DBEdit6, typed = Pick(kFleets); break;
                        case Action::KmAsphalt: field = ed.EdtKM_NEGOCIADO, typed = Pick(kKm); break;
                        case Action::KmDirt: field = ed.EdtKM_NEGOCIADO_TERRA, typed = Pick(kKm); break;
                        case Action::Head: field = ed.DBEdit9, typed = Pick(kHead); break;
                        case Action::Toll:
                            field = ed.PnlSetor->isVisible() ? ed.edtValorPedagioSetor : ed.edtValorPedagioKM;
                            typed = Pick(kAmounts);
                            break;
                        case Action::Additional:
                            field = ed.PnlSetor->isVisible() ? ed.DBEdit11 : ed.DBEdit7, typed = Pick(kAmounts);
                            break;
                        case Action::Discount:
                            field = ed.PnlSetor->isVisible() ? ed.DBEdit12 : ed.DBEdit10, typed = Pick(kAmounts);
                            break;
                        case Action::Agreed: field = ed.DBEdit3, typed = Pick(kAgreed); break;
                        case Action::Link:
                        case Action::Count: break;
                    }
                    const size_t shown = ui.Shown().size();
                    // whatever boxes the step shows are answered with OK (one left over waits for the next)
                    while (ui.Shown().size() + kAnswersAhead > answered) {
                        ui.Answer(mrOk);
                        ++answered;
                    }
                    if (action == Action::Link) {
                        if (!ed.check_recebimento->isEnabled()) continue;
                        const bool linking = !ed.check_recebimento->isChecked();
                        clerk.log << " link " << (linking ? "checked" : "unchecked") << ";";
                        FocusOn(ed.check_recebimento);
                        if (QApplication::focusWidget() != ed.check_recebimento) {
                            clerk.log << " (the focus stayed where it was refused)";
                            continue;
                        }
                        Press(Qt::Key_Space);
                        ++ran[int(action)];
                        EXPECT_EQ(ed.check_recebimento->isChecked(), linking) << clerk.log.str();
                        clerk.pricingChanged = true;
                        if (linking) {
                            if (!clerk.beforeLink) clerk.beforeLink.emplace(clerk.additional, clerk.discount);
                            clerk.additional = clerk.discount = 0;
                        } else if (clerk.beforeLink) {
                            std::tie(clerk.additional, clerk.discount) = *clerk.beforeLink;
                            clerk.beforeLink.reset();
                        }
                    } else {
                        if (!field->isVisible() || !field->isEnabled()) continue;
                        const bool tab = Pick(2) == 0;
                        clerk.log << " " << field->objectName().toStdString() << " '" << typed << "'"
                                  << (tab ? " tab;" : ";");
                        FocusOn(field);
                        if (QApplication::focusWidget() != field) {
                            clerk.log << " (the focus stayed where it was refused)";
                            continue;
                        }
                        field->selectAll();
                        QTest::keyClicks(field, QString::fromUtf8(typed));
                        if (tab) Press(Qt::Key_Tab);
                        ++ran[int(action)];
                        const double value = StrToFloat(typed);
                        switch (action) {
                            case Action::Carrier:
                            case Action::Fleet:
                            case Action::KmAsphalt:
                            case Action::KmDirt:
                            case Action::Head: clerk.pricingChanged = true; break;
                            case Action::Additional: clerk.additional = value; break;
                            case Action::Discount: clerk.discount = value; break;
                            case Action::Agreed: clerk.agreed = value; break;
                            default: break;
                        }
                    }
                    const std::vector<std::string> texts = ShownSince(shown);
                    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size())
                        << "a message shown twice for one key press\n"
                        << clerk.log.str();
                    // a head count beyond the fleet's capacity keeps the focus until it is corrected
                    if (QApplication::focusWidget() == ed.DBEdit9 &&
                        Num("cabecas_negociada") > Num("capacidade_frota")) {
                        clerk.log << " DBEdit9 back to the capacity;";
                        ed.DBEdit9->selectAll();
                        QTest::keyClicks(ed.DBEdit9, QString::fromStdString(FloatToStr(Num("capacidade_frota"))));
                        Press(Qt::Key_Tab);
                    }
                }
                while (ui.Shown().size() + kAnswersAhead > answered) {
                    ui.Answer(mrOk);
                    ++answered;
                }
                // a km change asks the clerk why, once the rules before it let the save through
                bool justified = false, driven = false;
                const QString why = QStringLiteral("Ajuste %1/%2").arg(order).arg(seq);
                ui.OnModal([&justified, &driven, why](QDialog& Dialog) {
                    driven = true;
                    auto* d = dynamic_cast<TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado*>(&Dialog);
                    if (!d) return Dialog.done(mrCancel);
                    justified = true;
                    QTest::keyClicks(d->Memo1, why);
                    d->B_Sair->click();
                });
                if (Pick(2) == 0) {
                    clerk.log << " Ctrl+S";
                    Press(Qt::Key_S, Qt::ControlModifier);
                } else {
                    clerk.log << " Grava clicked";
                    QTest::mouseClick(ed.B_Grava, Qt::LeftButton);
                }
                saved = !ed.isVisible();
                if (justified) clerk.log << " justified;";
                if (!driven) {
                    QDialog unused;  // no justification was asked: the answer is dropped
                    ui.ShowModal(unused);
                }
            });

            const Row after = Read(rc.receipt);
            const std::string sequence = clerk.log.str();
            if (saved && after.km != before.km) ++kmSaved;
            if (!saved) {
                EXPECT_EQ(after.whole, before.whole) << "a refused save wrote\n" << sequence;
                continue;
            }
            EXPECT_NEAR(after.additional, clerk.additional, 1e-9) << sequence;
            EXPECT_NEAR(after.discount, clerk.discount, 1e-9) << sequence;
            const bool sector = after.combined != 1 && after.kind != 0;
            // the sector value is not stored: the total less toll, additional value and discount
            const auto sectorValue = [](const Row& r) { return r.freight - r.toll - r.additional + r.discount; };
            double expectedSector = sectorValue(before);
            if (clerk.pricingChanged) {
                const Prices p = Oracle(rc.receipt, after);
                expectedSector = p.sector;
                if (sector) {
                    if (p.tableToll > 0) {
                        EXPECT_NEAR(after.toll, p.tableToll, 0.005) << sequence;
                    }
                } else {
                    EXPECT_NEAR(after.asphalt, p.asphalt, 0.005) << sequence;
                    EXPECT_NEAR(after.dirt, p.dirt, 0.005) << sequence;
                    EXPECT_NEAR(after.exit, p.exit, 0.005) << sequence;
                }
            } else {
                EXPECT_NEAR(after.asphalt, before.asphalt, 1e-9) << sequence;
                EXPECT_NEAR(after.dirt, before.dirt, 1e-9) << sequence;
                EXPECT_NEAR(after.exit, before.exit, 1e-9) << sequence;
            }
            if (after.linked) {
                EXPECT_EQ(after.freight, 0) << sequence;
            } else if (after.combined == 1) {
                if (clerk.agreed) {
                    EXPECT_NEAR(after.freight, *clerk.agreed, 1e-9) << sequence;
                }
            } else if (sector) {
                EXPECT_NEAR(after.freight, expectedSector + after.toll + after.additional - after.discount, 0.005)
                    << sequence;
            } else {
                EXPECT_NEAR(after.freight,
                            after.asphalt + after.dirt + after.exit + after.toll + after.additional - after.discount,
                            0.005)
                    << sequence;
            }
            if (HasFailure()) return;  // the first failing sequence is the one to keep
        }
    }
    std::ostringstream counts;
    for (int a = 0; a < int(Action::Count); ++a) counts << " " << kActionNames[a] << " " << ran[a] << ";";
    std::cout << "actions run:" << counts.str() << " saves that changed the km: " << kmSaved << "\n";
    for (int a = 0; a < int(Action::Count); ++a) EXPECT_GT(ran[a], 0) << kActionNames[a] << " never ran";
    EXPECT_GT(kmSaved, 0) << "no sequence saved a km change";
}
