// Renders the freight closing windows on a live database to PNG files, for the README and for
// review: the list of today's orders, the list with closed orders in red, the receipts of an
// order, the freight item editor on a receipt of each pricing mode, an order's freight history, a
// receipt's calculation breakdown, the lookups, and the carriers' statement on screen and as the
// first page of its PDF (rendered by poppler's pdftoppm).
// Usage: talix_demo_screenshots <output folder> [conninfo]
// The connection comes from the conninfo or the PG* environment (the demo user's password
// included); the session company is 1.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>

#include "DemoLookups.h"
#include "HostSession.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "freight/U_FechamentoFrete.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "plugin/Library.h"

namespace {

bool Save(QWidget* window, const QDir& out, const QString& name) {
    QApplication::processEvents();
    const QString path = out.filePath(name + ".png");
    if (!window->grab().save(path, "PNG")) return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Opens a window from the order's receipts window as a clerk would (with the receipt chosen, or
// the current one for 0), saves its picture and closes it without saving.
bool SaveOpenedFromReceipts(TF_FechamentoFrete* list, int order, int receipt,
                            TSpeedButton* TF_FechamentoFreteDetalhe::*button, const QDir& out, const QString& name) {
    list->Q_Ordem_Compra->Locate("ordem_compra", Variant(double(order)));
    F_FechamentoFreteDetalhe->show();
    bool ok = receipt == 0 ||
              F_FechamentoFreteDetalhe->Q_Recebimento->Locate("id_recebimento_gado", Variant(double(receipt)));
    TDialogScript script;
    script.OnUnscripted = [&](const QString& what) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(what));
        ok = false;
    };
    script.OnModal([&](QDialog& window) {
        ok &= Save(&window, out, name);
        window.done(mrCancel);
    });
    (F_FechamentoFreteDetalhe->*button)->Click();
    F_FechamentoFreteDetalhe->hide();
    return ok && script.AllUsed();
}

// The lookups: the carriers' word search opened from the editor, and the report filter lookup
// with two carriers ticked and the inactive ones listed too (in red).
bool SaveLookups(TF_FechamentoFrete* list, const QDir& out) {
    list->Q_Ordem_Compra->Locate("ordem_compra", Variant(1001.0));
    F_FechamentoFreteDetalhe->show();
    bool ok = F_FechamentoFreteDetalhe->Q_Recebimento->Locate("id_recebimento_gado", Variant(7001.0));
    TDialogScript script;
    script.OnUnscripted = [&](const QString& what) {
        std::fprintf(stderr, "lookups: %s\n", qPrintable(what));
        ok = false;
    };
    script.OnModal([](QDialog& editor) {
        static_cast<TF_FechamentoFreteDetalheItem&>(editor).b_transportadora->Click();
        editor.done(mrCancel);
    });
    script.OnModal([&](QDialog& lookup) {
        ok &= Save(&lookup, out, "F_PesquisaGlobal5");
        lookup.done(mrCancel);
    });
    script.OnModal([&](QDialog& window) {
        auto& lookup = static_cast<TF_PesquisaGlobal5Report&>(window);
        lookup.chkInativos->click();
        lookup.MarcaLinha(0);
        lookup.MarcaLinha(2);
        ok &= Save(&lookup, out, "F_PesquisaGlobal5Report");
        lookup.done(mrCancel);
    });
    F_FechamentoFreteDetalhe->b_altera->Click();
    F_FechamentoFreteDetalhe->hide();
    DemoCarrierFilter(F_PesquisaGlobal5Report->parametrosPesquisa);
    F_PesquisaGlobal5Report->Open();
    return ok && script.AllUsed();
}

// The statement of the last month, all carriers, open and closed orders.
bool SaveStatement(TF_FechamentoFrete* list, const QDir& out) {
    std::unique_ptr<TF_ExtratoFreteTransportadora> extrato(
        TForm::Create<TF_ExtratoFreteTransportadora>(list, list->DS_Empresa));
    extrato->DBLookupComboBox2->SetKeyValue(Variant(1.0));
    extrato->AdrockDateTimeEdit1->SetDate(Date() - 30);
    extrato->AdrockDateTimeEdit2->SetDate(Date());
    extrato->RadioAmbos->setChecked(true);
    extrato->show();
    bool ok = Save(extrato.get(), out, "F_ExtratoFreteTransportadora");
    const QString pdf = out.filePath("F_ExtratoFreteTransportadora.pdf");
    extrato->SalvaPdf(pdf);
    const QString png = out.filePath("F_ExtratoFreteTransportadora_pdf");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {"-png", "-r", "90", "-f", "1", "-singlefile", pdf, png});
    ok &= pdftoppm.waitForFinished(30000) && pdftoppm.exitCode() == 0;
    if (ok) std::printf("%s.png\n", qPrintable(png));
    QFile::remove(pdf);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [conninfo]\n", argv[0]);
        return 2;
    }
    try {
        const QDir out(QString::fromLocal8Bit(argv[1]));
        QDir().mkpath(out.path());
        host::HostSession session(argc > 2 ? argv[2] : "");
        session.SelectCompany(1);
        session.WriteSessionRows(1, 1);
        library::Startup();
        DBSync(nullptr, session.Handle(), nullptr);

        bool ok = true;
        {
            F_FechamentoFrete = TForm::Create<TF_FechamentoFrete>(library::ApplicationWindow());
            std::unique_ptr<TF_FechamentoFrete> list(F_FechamentoFrete);
            list->show();
            ok &= Save(list.get(), out, "F_FechamentoFrete");

            list->CheckBox3->click();
            list->AdrockDateTimeEdit1->SetDate(Date() - 30);
            list->B_Localiza->Click();
            ok &= Save(list.get(), out, "F_FechamentoFrete_fechados");

            list->Q_Ordem_Compra->Locate("ordem_compra", Variant(1001.0));
            F_FechamentoFreteDetalhe->show();
            ok &= Save(F_FechamentoFreteDetalhe, out, "F_FechamentoFreteDetalhe");
            F_FechamentoFreteDetalhe->PageControl2->setCurrentIndex(1);
            ok &= Save(F_FechamentoFreteDetalhe, out, "F_FechamentoFreteDetalhe_ultimas_compras");
            F_FechamentoFreteDetalhe->hide();
            F_FechamentoFreteDetalhe->PageControl2->setCurrentIndex(0);

            const struct {
                int order, receipt;
                const char* name;
            } editors[] = {
                {1001, 7001, "F_FechamentoFreteDetalheItem_km"},
                {1003, 7006, "F_FechamentoFreteDetalheItem_combinado"},
                {1002, 7005, "F_FechamentoFreteDetalheItem_setor"},
                {1001, 7002, "F_FechamentoFreteDetalheItem_sem_transportadora"},
                {1003, 7007, "F_FechamentoFreteDetalheItem_vinculado"},
                {1004, 7008, "F_FechamentoFreteDetalheItem_fechado"},
            };
            for (const auto& e : editors) {
                ok &= SaveOpenedFromReceipts(list.get(), e.order, e.receipt, &TF_FechamentoFreteDetalhe::b_altera, out,
                                             QString::fromLatin1(e.name));
            }
            ok &= SaveOpenedFromReceipts(list.get(), 1012, 0, &TF_FechamentoFreteDetalhe::b_historico, out,
                                         QStringLiteral("F_HistoricoFrete"));
            ok &= SaveOpenedFromReceipts(list.get(), 1001, 7001, &TF_FechamentoFreteDetalhe::b_memoria, out,
                                         QStringLiteral("F_MemoriaCalculoFrete"));
            ok &= SaveLookups(list.get(), out);
            ok &= SaveStatement(list.get(), out);
        }
        F_FechamentoFrete = nullptr;
        LibExit();
        library::Unload();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talix_demo_screenshots: %s\n", e.what());
        return 1;
    }
}
