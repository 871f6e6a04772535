// Opens the freight closing list through the entry points on a real X server and walks, as a
// supervisor, through the modal windows a desk meets: the receipts window, the refused closing's
// warning, the reopening's Login with a wrong password and its "Erro" box, the accounting
// inconsistencies, the multi-select lookup and the error window. Each is read back from the X
// server's own screen memory (the Xvfb framebuffer file, not a grab of the widget) and saved as
// PNG; the run fails when a window's area on screen stayed black.
// Usage: talix_xscreen_check <output folder>, with TALIX_XSCREEN_FRAMEBUFFER naming Xvfb's
// screen file (Xvfb -fbdir) and the PG* environment naming a demo database and a user who may
// reopen freight (CARLOS). Nothing is written to the database: the closing fails and the
// reopening is cancelled. scripts/xscreen runs it.
#include <cstdio>
#include <deque>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

#include "DemoLookups.h"
#include "HostSession.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "freight/U_FechamentoFrete.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_VerificaSenha.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TApplication.h"
#include "plugin/Library.h"

namespace {

// The screen as Xvfb keeps it: an XWD file whose header fields are big-endian 32-bit words.
QImage ReadFramebuffer(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    if (data.size() < 100) return {};
    const auto word = [&](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
    const quint32 headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7), bitsPerPixel = word(11),
                  bytesPerLine = word(12), colours = word(19);
    const qint64 start = qint64(headerSize) + 12 * qint64(colours);  // colour entries are 12 bytes
    if (bitsPerPixel != 32 || byteOrder != 0 || start + qint64(bytesPerLine) * height > data.size()) return {};
    // 32-bit little-endian 0x00RRGGBB words are Qt's RGB32.
    return QImage(reinterpret_cast<const uchar*>(data.constData() + start), int(width), int(height), int(bytesPerLine),
                  QImage::Format_RGB32)
        .copy();
}

// Share of pure black pixels in the window's client area on screen (a window's geometry is on
// the screen's coordinates; its native window's may be relative to a window manager's frame).
double BlackShare(const QImage& Screen, const QWidget& Window) {
    const QRect area = Window.geometry().intersected(Screen.rect());
    if (area.isEmpty()) return 1.0;
    qint64 black = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((Screen.pixel(x, y) & 0xFFFFFF) == 0) ++black;
    return double(black) / (qint64(area.width()) * area.height());
}

// One step of the walk: the modal window it waits for, whether its picture is kept, and what the
// user does there (close it, or open the next window from it).
struct Step {
    QString picture;  // empty: the window is only passed through
    std::function<bool(QWidget*)> is;
    std::function<void(QWidget*)> act;
};

// Watches the modal window on top; when it is the one the next step waits for, reads the screen
// until the window shows there (at most a few seconds), keeps the picture and acts.
class Walk : public QObject {
public:
    Walk(QDir Out, QString Framebuffer) : out_(std::move(Out)), framebuffer_(std::move(Framebuffer)) {
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(100);
        waiting_.start();
    }
    void Add(Step S) { steps_.push_back(std::move(S)); }
    bool Passed() const { return failures_ == 0 && steps_.empty(); }

private:
    void Tick() {
        if (acting_ || steps_.empty()) return;
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !steps_.front().is(window)) {
            current_ = nullptr;
            if (waiting_.isValid() && waiting_.elapsed() > kStepLimitMs) GiveUp();
            return;
        }
        if (window != current_) {
            current_ = window;
            shown_.start();
        }
        if (!window->windowHandle() || !window->windowHandle()->isExposed()) return;
        Step step = steps_.front();
        if (!step.picture.isEmpty()) {
            const QImage screen = ReadFramebuffer(framebuffer_);
            const double black = screen.isNull() ? 1.0 : BlackShare(screen, *window);
            if (black > kBlackLimit && shown_.elapsed() < kPaintLimitMs) return;  // not on screen yet
            const QString path = out_.filePath(step.picture + ".png");
            if (screen.isNull() || !screen.save(path, "PNG")) {
                std::fprintf(stderr, "%s: the X server's screen could not be read from %s\n", qPrintable(step.picture),
                             qPrintable(framebuffer_));
                ++failures_;
            } else if (black > kBlackLimit) {
                std::printf("BLACK    %s (%s): %.0f%% of its area black on screen\n", qPrintable(step.picture),
                            qPrintable(window->windowTitle()), 100 * black);
                ++failures_;
            } else {
                std::printf("painted  %s (%s)\n", qPrintable(path), qPrintable(window->windowTitle()));
            }
            std::fflush(stdout);
        }
        steps_.pop_front();
        ++done_;
        current_ = nullptr;
        waiting_.start();
        // Acting may open the next modal window, whose own loop runs this watch again.
        acting_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, window, step] {
                acting_ = false;
                Guard(window, [&] { step.act(window); });
            },
            Qt::QueuedConnection);
    }

    // A window that never came: end every modal loop so that the run stops with a failure.
    void GiveUp() {
        QWidget* top = QApplication::activeModalWidget();
        std::fprintf(stderr, "the walk stopped after %d steps: the next window never came (on top: \"%s\")\n", done_,
                     top ? qPrintable(top->windowTitle()) : "nothing");
        ++failures_;
        steps_.clear();
        while (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
            QApplication::processEvents();
            if (QApplication::activeModalWidget() == w) break;
        }
    }

    static constexpr double kBlackLimit = 0.5;
    static constexpr qint64 kPaintLimitMs = 5000;
    static constexpr qint64 kStepLimitMs = 30000;

    QDir out_;
    QString framebuffer_;
    std::deque<Step> steps_;
    QTimer timer_;
    QWidget* current_ = nullptr;
    QElapsedTimer shown_, waiting_;
    bool acting_ = false;
    int failures_ = 0;
    int done_ = 0;
};

template <class T>
std::function<bool(QWidget*)> Is() {
    return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
}

std::function<bool(QWidget*)> IsBox(const char* Caption) {
    return [caption = QString::fromUtf8(Caption)](QWidget* w) {
        return qobject_cast<QMessageBox*>(w) && w->windowTitle() == caption;
    };
}

void PressOk(QWidget* Box) { qobject_cast<QMessageBox*>(Box)->buttons().first()->click(); }

// Opens the receipts of the order from the list, as the clerk's Detalhe button does.
void OpenReceipts(QWidget* List, int Order) {
    auto* list = static_cast<TF_FechamentoFrete*>(List);
    list->Q_Ordem_Compra->Locate("ordem_compra", Variant(double(Order)));
    list->b_detalhe->Click();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString framebuffer = qEnvironmentVariable("TALIX_XSCREEN_FRAMEBUFFER");
    if (argc < 2 || framebuffer.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr,
                     "usage: TALIX_XSCREEN_FRAMEBUFFER=<Xvfb screen file> %s <output folder>, on an X display\n",
                     argv[0]);
        return 2;
    }
    try {
        const QDir out(QString::fromLocal8Bit(argv[1]));
        QDir().mkpath(out.path());
        host::HostSession session("");
        session.SelectCompany(1);
        session.WriteSessionRows(1, 1);
        library::Startup();
        DBSync(nullptr, session.Handle(), nullptr);

        Walk walk(out, framebuffer);
        walk.Add({"01_lista", Is<TF_FechamentoFrete>(), [](QWidget* w) {
                      auto* list = static_cast<TF_FechamentoFrete*>(w);
                      list->CheckBox3->click();  // closed orders too
                      list->AdrockDateTimeEdit1->SetDate(Date() - 7);
                      list->B_Localiza->Click();
                      OpenReceipts(list, 1001);
                  }});
        // Order 1001 has a receipt without carrier: the closing is refused with a warning.
        walk.Add({"02_recebimentos", Is<TF_FechamentoFreteDetalhe>(),
                  [](QWidget* w) { static_cast<TF_FechamentoFreteDetalhe*>(w)->SpeedButton1->Click(); }});
        walk.Add({"03_aviso_fechamento", IsBox("Aviso"), PressOk});
        walk.Add({"", Is<TF_FechamentoFreteDetalhe>(), [](QWidget* w) { static_cast<TForm*>(w)->Close(); }});
        // Order 1004 is closed: reopening asks who is there; a wrong password is refused.
        walk.Add({"", Is<TF_FechamentoFrete>(), [](QWidget* w) { OpenReceipts(w, 1004); }});
        walk.Add({"", Is<TF_FechamentoFreteDetalhe>(),
                  [](QWidget* w) { static_cast<TF_FechamentoFreteDetalhe*>(w)->SpeedButton1->Click(); }});
        walk.Add({"04_login", Is<TF_VerificaSenha>(), [](QWidget* w) {
                      auto* login = static_cast<TF_VerificaSenha*>(w);
                      login->Senha->setText(QStringLiteral("errada"));
                      login->SpeedButton2->Click();
                  }});
        walk.Add({"05_erro_senha", IsBox("Erro"), PressOk});
        walk.Add(
            {"", Is<TF_VerificaSenha>(), [](QWidget* w) { static_cast<TF_VerificaSenha*>(w)->SpeedButton1->Click(); }});
        walk.Add({"", Is<TF_FechamentoFreteDetalhe>(), [](QWidget* w) { static_cast<TForm*>(w)->Close(); }});
        // Order 1005's carrier has no payable account: the closing fails in the accounting.
        walk.Add({"", Is<TF_FechamentoFrete>(), [](QWidget* w) { OpenReceipts(w, 1005); }});
        walk.Add({"", Is<TF_FechamentoFreteDetalhe>(),
                  [](QWidget* w) { static_cast<TF_FechamentoFreteDetalhe*>(w)->SpeedButton1->Click(); }});
        walk.Add({"06_inconsistencias", Is<TF_ProcessarContabilizacaoInconsistencia>(),
                  [](QWidget* w) { static_cast<TF_ProcessarContabilizacaoInconsistencia*>(w)->B_Sair->Click(); }});
        walk.Add({"", Is<TF_FechamentoFreteDetalhe>(), [](QWidget* w) { static_cast<TForm*>(w)->Close(); }});
        // The report filter lookup, over the list, choosing carriers (inactive ones in red).
        walk.Add({"", Is<TF_FechamentoFrete>(), [](QWidget*) {
                      DemoCarrierFilter(F_PesquisaGlobal5Report->parametrosPesquisa);
                      F_PesquisaGlobal5Report->Open();
                  }});
        walk.Add({"07_pesquisa_multipla", Is<TF_PesquisaGlobal5Report>(),
                  [](QWidget* w) { static_cast<TF_PesquisaGlobal5Report*>(w)->B_Cancela->Click(); }});
        // A database error reaching the exception handler shows the error window.
        walk.Add({"", Is<TF_FechamentoFrete>(), [](QWidget*) {
                      TQuery q("Data_Base");
                      q.SQL().SetText("select 1 / 0");
                      q.Open();
                  }});
        walk.Add({"08_erro", Is<TF_Erro>(), [](QWidget* w) { static_cast<TF_Erro*>(w)->SpeedButton1->Click(); }});
        walk.Add({"", Is<TF_FechamentoFrete>(), [](QWidget* w) { static_cast<TForm*>(w)->Close(); }});

        Ex_F_FechamentoFrete(nullptr, 1);  // the modal list, as the host opens it
        LibExit();
        library::Unload();
        if (!walk.Passed()) std::fprintf(stderr, "talix_xscreen_check: some windows did not show on the X screen\n");
        return walk.Passed() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talix_xscreen_check: %s\n", e.what());
        return 1;
    }
}
