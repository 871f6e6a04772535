// Renders windows of the library offscreen to PNG files so that a reviewer can see them
// without a desktop. Usage: talix_screenshot <output folder> [window name ...]
// With no names every registered window is rendered. A later window registers itself by
// adding one line to kWindows below.
#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "framework/C_Consult_Form5.h"
#include "framework/C_DetailGrid5.h"

namespace {

struct WindowEntry {
    const char* name;
    std::function<QWidget*()> make;
};

const WindowEntry kWindows[] = {
    {"F_Global_Form5", [] { return TForm::Create<TF_Global_Form5>(nullptr); }},
    {"F_Single_Form5", [] { return TForm::Create<TF_Single_Form5>(nullptr); }},
    {"F_Consult_Form5", [] { return TForm::Create<TF_Consult_Form5>(nullptr); }},
    {"F_DetailGrid5", [] { return TForm::Create<TF_DetailGrid5>(nullptr); }},
};

bool Render(QWidget* window, const QString& path) {
    window->show();
    QApplication::processEvents();
    return window->grab().save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [window name ...]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QStringList wanted;
    for (int i = 2; i < argc; ++i) wanted << QString::fromLocal8Bit(argv[i]);
    int failures = 0;
    for (const WindowEntry& entry : kWindows) {
        const QString name = QString::fromLatin1(entry.name);
        if (!wanted.isEmpty() && !wanted.contains(name)) continue;
        std::unique_ptr<QWidget> window(entry.make());
        const QString path = out.filePath(name + ".png");
        if (Render(window.get(), path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "could not render %s\n", entry.name);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
