// A desk with the freight item editor: the demo orders, a receipt opened in the editor from
// the receipts window as a clerk does, and small drivers for typing into its fields.
#pragma once

#include <functional>
#include <string>

#include <QLineEdit>

#include "errors/U_Erro.h"
#include "freight/FreightSession.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"

namespace talix::test {

// What the editor's steps say when a carrier or its tables cannot price a receipt.
inline const char* const kMsgKm = "Cálculo de frete ou Tabela de preço de Km não configurados!";
inline const char* const kMsgSetor = "Cálculo de frete ou Tabela de preço por Setor não configurados!";
inline const char* const kMsgSemTabela = "Não está configurado a tabela de frete para esta transportadora!";
inline const char* const kMsgInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";

class EditorSession : public FreightSession {
protected:
    using Drive = std::function<void(TF_FechamentoFreteDetalheItem& Ed)>;

    // Opens the receipt in the editor with the receipts window's button; drive runs while the
    // editor is shown, and an editor still open afterwards is closed without saving.
    void Edit(int receipt, const Drive& drive) {
        Goto(receipt);
        ui.OnModal([&](QDialog& window) {
            ASSERT_EQ(&window, F_FechamentoFreteDetalheItem);
            drive(*F_FechamentoFreteDetalheItem);
            if (window.isVisible()) window.done(mrCancel);
        });
        details->b_altera->Click();
    }
    TQuery* Record() { return details->Q_Recebimento; }
    void Goto(int receipt) {
        ASSERT_TRUE(Record()->Locate("id_recebimento_gado", Variant(double(receipt)))) << "receipt " << receipt;
    }
    double Num(const char* field) { return Record()->FieldByName(field)->AsFloat(); }
    bool Null(const char* field) { return Record()->FieldByName(field)->IsNull(); }
    std::string Text(const char* field) { return Record()->FieldByName(field)->AsString(); }
    std::string Stored(int receipt, const char* column) {
        return db.scalar("select " + std::string(column) +
                         " from talix_pec.recebimento_gado where id_recebimento_gado = " + std::to_string(receipt));
    }
    // Enters the field, replaces its text as a user types, and leaves it with Tab.
    static void TypeInto(QLineEdit* field, const QString& text) {
        FocusOn(field);
        ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString() << " takes no typing";
        field->selectAll();
        if (text.isEmpty()) {
            Press(Qt::Key_Delete);
        } else {
            Type(text);
        }
        Press(Qt::Key_Tab);
    }
    // Answers the justification dialog of the next save with the text and its OK button.
    void Justify(const QString& text) {
        ui.OnModal([text](QDialog& window) {
            auto& d = dynamic_cast<TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado&>(window);
            QTest::keyClicks(d.Memo1, text);
            d.B_Sair->click();
        });
    }
    // Runs Action, which must show the error window; clicks its OK and returns its text.
    QString ErrorShownBy(const std::function<void()>& Action) {
        QString text;
        ui.OnModal([&](QDialog& window) {
            auto* erro = qobject_cast<TF_Erro*>(&window);
            ASSERT_NE(erro, nullptr) << "the error window";
            text = erro->Memo1->toPlainText();
            QTest::mouseClick(erro->SpeedButton1, Qt::LeftButton);
        });
        Action();
        return text;
    }
    // The texts of the boxes shown so far, from the first after `from`.
    std::vector<std::string> ShownSince(size_t from) const {
        std::vector<std::string> texts;
        for (size_t i = from; i < ui.Shown().size(); ++i) texts.push_back(ui.Shown()[i].Text.toStdString());
        return texts;
    }
};

}  // namespace talix::test
