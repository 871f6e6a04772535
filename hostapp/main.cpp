// talix-host: loads the freight closing plug-in the way the Talix host does and opens its window.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QWidget>

#include "HostSession.h"
#include "LoginDialog.h"
#include "plugin/EntryPoints.h"

namespace {

struct Library {
    struct Close {
        void operator()(void* h) const { dlclose(h); }
    };
    std::unique_ptr<void, Close> handle;

    explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle) throw host::HostError(std::string("Não foi possível carregar o módulo: ") + dlerror());
    }
    template <typename Proc>
    Proc Find(const char* name) const {
        auto proc = reinterpret_cast<Proc>(dlsym(handle.get(), name));
        if (!proc) throw host::HostError(std::string("O módulo não exporta ") + name);
        return proc;
    }
};

// Read under an application object without windows, so that --help and a wrong option are
// answered where there is no display.
host::HostOptions ParseOptions(QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Opens \"Fechamento de Fretes de Compra de Matéria-Prima\" as the Talix host does: connects to\n"
        "PostgreSQL with libpq, writes the session rows, loads the plug-in, calls DBSync,\n"
        "Ex_F_FechamentoFrete and LibExit, and unloads it.\n"
        "Without a connection string the usual PG* variables and the service file decide.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("conninfo", "libpq connection string or URI, e.g. \"dbname=talix user=CLERK\"",
                                 "[conninfo]");
    QCommandLineOption language("language", "Interface language: 1 Portuguese, 2 Spanish, 3 English.", "1|2|3", "1");
    QCommandLineOption company("company", "Company code of the session (DEFAULT COMPANY).", "N", "1");
    QCommandLineOption modeless("modeless", "Open the window without waiting for it (no clock test).");
    QCommandLineOption library("library", "Path of the plug-in library.", "path",
                               QDir(app.applicationDirPath()).filePath("../lib/talix/libtalix_fechamento_frete.so"));
    QCommandLineOption closeWhenDrawn("close-when-drawn",
                                      "Draw every window once, name it on the output and close it (scripted checks).");
    parser.addOptions({language, company, modeless, library, closeWhenDrawn});
    parser.process(app);

    host::HostOptions options;
    if (!parser.positionalArguments().isEmpty()) options.conninfo = parser.positionalArguments().first().toStdString();
    bool ok = false;
    options.language = parser.value(language).toInt(&ok);
    if (!ok || options.language < 1 || options.language > 3) throw host::HostError("--language must be 1, 2 or 3");
    options.company = parser.value(company).toInt(&ok);
    if (!ok) throw host::HostError("--company must be a whole number");
    options.modeless = parser.isSet(modeless);
    options.closeWhenDrawn = parser.isSet(closeWhenDrawn);
    options.library = parser.value(library).toStdString();
    return options;
}

bool AnyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

// Ends the event loop of a modeless list once the last window is hidden or closed: the library
// only hides its list when the user closes it.
class LastWindowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    if (!AnyWindowVisible()) QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        return false;
    }
};

// Draws each visible window completely, as a screen would, names it and closes it.
void CloseWhenDrawn() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            bool closed = false;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible()) continue;
                w->grab();
                std::printf("drawn and closed: %s\n", qPrintable(w->objectName()));
                std::fflush(stdout);
                w->close();
                closed = true;
            }
            if (!closed) CloseWhenDrawn();  // the window is not on screen yet
        },
        Qt::QueuedConnection);
}

host::HostOptions ReadOptions(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The release, which both database plans tag as @v<version>.
    QCoreApplication::setApplicationVersion(QStringLiteral(TALIX_VERSION " (Sqitch @v" TALIX_VERSION ")"));
    return ParseOptions(app);
}

const char kSemTela[] =
    "talix-host: não há tela para abrir as janelas. Inicie o programa numa sessão gráfica "
    "(variável DISPLAY ou WAYLAND_DISPLAY).\n";

// Qt ends the program when it finds no display; the clerk is told what is missing instead of
// Qt's advice to reinstall.
void SemTela(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fputs(kSemTela, stderr);
    _exit(2);
}

// Makes the window application, or ends the program saying that a display is needed.
std::unique_ptr<QApplication> JanelasOuFim(int& argc, char** argv) {
    const QtMessageHandler anterior = qInstallMessageHandler(SemTela);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(anterior);
    return app;
}

// A failure at start-up told in a window too: a clerk who started the program from the
// desktop sees no terminal. The technical text goes under the box's details.
void MostraFalha(const host::HostError& falha, bool closeWhenDrawn) {
    if (!closeWhenDrawn && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QMessageBox box(
        QMessageBox::Critical, QString::fromUtf8("Fechamento de Fretes de Compra de Matéria-Prima"),
        QString::fromUtf8("Não foi possível abrir o Fechamento de Fretes.\n\n") + QString::fromStdString(falha.what()));
    box.setObjectName(QStringLiteral("FalhaInicio"));
    if (!falha.Details().empty()) box.setDetailedText(QString::fromStdString(falha.Details()));
    if (closeWhenDrawn) CloseWhenDrawn();
    box.exec();
}

// The clerk closed the login dialog: nothing to tell.
struct LoginCancelado {};

// Nobody can answer a dialog on the offscreen platform unless the run draws and closes it.
bool PodePerguntar(const host::HostOptions& options) {
    return options.closeWhenDrawn || QGuiApplication::platformName() != QLatin1String("offscreen");
}

// Connects; when no password was given anywhere (conninfo, service file, ~/.pgpass, PGPASSWORD),
// or the typed one was wrong, asks for user and password in the login dialog.
std::unique_ptr<host::HostSession> Conecta(const host::HostOptions& options) {
    std::optional<host::Credentials> typed;
    for (;;) {
        try {
            return std::make_unique<host::HostSession>(options.conninfo, typed ? &*typed : nullptr);
        } catch (const host::ConnectionRefused& e) {
            const bool pergunta = e.Motivo() == host::MotivoFalha::SemSenha ||
                                  (typed && e.Motivo() == host::MotivoFalha::SenhaIncorreta);
            if (!pergunta || !PodePerguntar(options)) throw;
            const std::string usuario = typed ? typed->user : e.User();
            host::LoginDialog login(QString::fromStdString(usuario), QString::fromStdString(e.Where()),
                                    typed ? QString::fromStdString(e.Sentence()) : QString());
            if (options.closeWhenDrawn) CloseWhenDrawn();
            if (login.exec() != QDialog::Accepted) throw LoginCancelado();
            typed = host::Credentials{login.User().toStdString(), login.Password().toStdString()};
        }
    }
}

// Qt's own texts (the details button of a message box) in the session's language.
std::unique_ptr<QTranslator> TextosDoQt(int language) {
    const char* const files[] = {"qtbase_pt_BR", "qtbase_es"};
    if (language < 1 || language > 2) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(files[language - 1]), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QApplication> app;
    bool closeWhenDrawn = false;
    try {
        const host::HostOptions options = ReadOptions(argc, argv);
        closeWhenDrawn = options.closeWhenDrawn;
        app = JanelasOuFim(argc, argv);
        const auto textosDoQt = TextosDoQt(options.language);
        const std::unique_ptr<host::HostSession> conexao = Conecta(options);
        host::HostSession& session = *conexao;
        session.SelectCompany(options.company);
        session.WriteSessionRows(options.language, options.company);
        {
            Library plugin(options.library);
            auto dbSync = plugin.Find<DBSyncProc>("DBSync");
            auto open = plugin.Find<Ex_F_FechamentoFreteProc>("Ex_F_FechamentoFrete");
            auto libExit = plugin.Find<LibExitProc>("LibExit");

            dbSync(nullptr, session.Handle(), nullptr);
            // A modal list runs an event loop of its own inside the call; a modeless one waits for ours.
            if (options.closeWhenDrawn && !options.modeless) CloseWhenDrawn();
            open(nullptr, options.modeless ? 0 : 1);
            if (options.modeless && AnyWindowVisible()) {
                if (options.closeWhenDrawn) CloseWhenDrawn();
                LastWindowWatch watch;
                app->installEventFilter(&watch);
                app->exec();  // until the user closes the list
                app->removeEventFilter(&watch);
            }
            libExit();
        }  // unloads the plug-in while the connection is still open
        return 0;
    } catch (const LoginCancelado&) {
        std::fputs("talix-host: conexão cancelada.\n", stderr);
        return 2;
    } catch (const host::HostError& e) {
        std::fprintf(stderr, "talix-host: %s\n", e.what());
        if (!e.Details().empty()) std::fprintf(stderr, "Detalhes: %s\n", e.Details().c_str());
        std::fflush(stderr);
        if (app) MostraFalha(e, closeWhenDrawn);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talix-host: %s\n", e.what());
        std::fflush(stderr);
        if (app) MostraFalha(host::HostError(e.what()), closeWhenDrawn);
        return 2;
    }
}
