#include "errors/U_Erro.h"

#include <exception>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <libpq-fe.h>

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/sys/TStrings.h"
#include "platform/ui/KeyDownHook.h"

TF_Erro* F_Erro = nullptr;

namespace {

const char* const kDataBase = "Data_Base";
const QColor kAzul{0x1F, 0x4E, 0x9C};
const QColor kAzulEscuro{0x0B, 0x24, 0x5B};

// An error raised inside an open transaction leaves PostgreSQL refusing every statement until
// rollback; the transaction cannot commit any more, so it is ended before asking the server anything.
void EncerraTransacaoFalha() {
    TDatabase* db = TDatabase::Find(kDataBase);
    if (db && db->Connected() && PQtransactionStatus(db->Handle()) == PQTRANS_INERROR) db->Rollback();
}

}  // namespace

TErroImagem::TErroImagem(QWidget* Parent, const QString& Name, TDesenho Desenho) : QWidget(Parent), desenho_(Desenho) {
    setObjectName(Name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TErroImagem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (desenho_ == dsMoldura) {
        p.fillRect(r, Qt::white);
        const qreal faixa = 120;
        p.fillRect(QRectF(0, 0, faixa, r.height()), kAzul);
        p.setPen(QPen(kAzul, 4));
        p.drawRect(r.adjusted(2, 2, -2, -2));
        QFont f(QStringLiteral("Arial"), 18, QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, faixa, r.height()), Qt::AlignCenter, QStringLiteral("TALIX"));
    } else {
        const QRectF disco = QRectF(0, 0, r.width(), r.width()).adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(kAzulEscuro);
        p.drawEllipse(disco);
        p.setBrush(Qt::white);
        const qreal cx = disco.center().x();
        const qreal w = disco.width() * 0.14;
        p.drawRoundedRect(QRectF(cx - w / 2, disco.top() + disco.height() * 0.18, w, disco.height() * 0.42), w / 3,
                          w / 3);
        p.drawEllipse(QPointF(cx, disco.top() + disco.height() * 0.76), w * 0.62, w * 0.62);
    }
}

TF_Erro::TF_Erro(QWidget* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("F_Erro"));
    SetCaption(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    SetPosition(poScreenCenter);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new TErroImagem(this, QStringLiteral("Image1"), TErroImagem::dsMoldura);
    Image1->setGeometry(0, 0, 479, 208);

    SpeedButton1 = new TSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFixedSize(100, 25);
    SpeedButton1->move(270, 169);
    SpeedButton1->setCursor(Qt::PointingHandCursor);

    Image2 = new TErroImagem(this, QStringLiteral("Image2"), TErroImagem::dsExclamacao);
    Image2->setGeometry(164, 14, 53, 57);

    Memo1 = new TMemo(this, QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, clNavy);
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->Add(QStringLiteral("Copiarinformaestcnicas1"),
                                              QStringLiteral("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->Add(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return));
    PopupMenu1->AttachTo(Memo1);
    // Escape closes the window like OK, as every message box does (the text claims the key first)
    new TKeyDownHook(Memo1, [this](QObject* Sender, int& Key, Qt::KeyboardModifiers) {
        if (Key != Qt::Key_Escape) return;
        Key = 0;
        SpeedButton1Click(Sender);
    });

    Connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);
    Connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    Connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
}

void TF_Erro::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    // The memo is the only control that takes the focus: Enter there closes the window.
    Memo1->setFocus(Qt::OtherFocusReason);
}

void TF_Erro::Translate(QObject*, const Exception& E) {
    const std::string mensagem = E.Message();
    EncerraTransacaoFalha();
    if (mensagem.find("CTB_ONLINE") != std::string::npos) {
        TrataInconsistenciaContabil();
    } else {
        TrataErroComum(E);
    }
}

void TF_Erro::TrataErroComum(const Exception& E) {
    sMensagemTecnica = E.Message();

    // A failure found on this side of the connection brings its Portuguese sentence along; the
    // server still has the last word on it, when it can be asked.
    std::string texto = E.UserMessage();
    // Without its connection (lost, or just made again) the server is not asked: asking would
    // make the connection again behind this message and swallow the one that says so.
    const auto* erroBanco = dynamic_cast<const EDatabaseError*>(&E);
    const TDatabase* banco = TDatabase::Find(kDataBase);
    const bool semConexao = (erroBanco && erroBanco->SQLState().rfind("08", 0) == 0) ||
                            (banco && banco->Handle() && PQstatus(banco->Handle()) == CONNECTION_BAD);
    if (!semConexao) try {
            TQuery q(kDataBase);
            q.SQL().Add("select pkg_erro.mensagem_erro(:1) mensagem");
            q.ParamByName("1").SetAsString(texto);
            q.Open();
            texto = q.FieldByName("mensagem")->AsString();  // null reads as the empty text
        } catch (const EDatabaseError&) {
            // the server cannot choose the text now (a lost connection, a failing routine): the
            // error's own words beat a second error
        }

    Memo1->setPlainText(QString::fromStdString(texto));
    ShowModal();
}

void TF_Erro::TrataInconsistenciaContabil() {
    {
        TQuery q(kDataBase);
        q.SQL().Add("CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
        q.ExecSQL();
    }

    std::exception_ptr falha;
    try {
        F_ProcessarContabilizacaoInconsistencia = TForm::Create<TF_ProcessarContabilizacaoInconsistencia>(nullptr);
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Close();
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Open();
        if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->IsEmpty()) {
            F_ProcessarContabilizacaoInconsistencia->ShowModal();
        }
    } catch (...) {
        falha = std::current_exception();
    }

    if (F_ProcessarContabilizacaoInconsistencia) {
        F_ProcessarContabilizacaoInconsistencia->deleteLater();  // released once its pending events ran
        F_ProcessarContabilizacaoInconsistencia = nullptr;
    }
    {
        TQuery q(kDataBase);
        // the routine deletes this desk's listed rows too: a user may not hold the table's DELETE
        q.SQL().Add("CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
        q.ExecSQL();
    }

    if (falha) std::rethrow_exception(falha);
}

QString TF_Erro::InformacoesTecnicas() const {
    QString exibida = Memo1->toPlainText();
    if (!exibida.isEmpty() && !exibida.endsWith(QLatin1Char('\n'))) exibida += QLatin1Char('\n');

    TStringList linhas;
    linhas.Add("****** Mensagem Exibida ******");
    linhas.Add(exibida.toStdString());
    linhas.Add("");
    linhas.Add("****** Mensagem Técnica ******");
    linhas.Add(sMensagemTecnica);

    return QString::fromStdString(linhas.Text());
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) { QGuiApplication::clipboard()->setText(InformacoesTecnicas()); }

void TF_Erro::SpeedButton1Click(QObject*) { SetModalResult(mrOk); }
