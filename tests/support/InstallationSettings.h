// The installation's settings file (session/Instalacao) in a folder of the test's own while it
// lives; the user's own is never touched.
#pragma once

#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include "session/Instalacao.h"

namespace talix::test {

class InstallationSettings {
public:
    InstallationSettings() : original_(QFileInfo(instalacao::Configuracao()->fileName()).absolutePath()) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }
    ~InstallationSettings() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, original_); }
    InstallationSettings(const InstallationSettings&) = delete;
    InstallationSettings& operator=(const InstallationSettings&) = delete;

    void Set(const QString& Key, const std::string& Value) {
        instalacao::Configuracao()->setValue(Key, QString::fromStdString(Value));
    }
    // The file as an administrator writes it, line by line.
    void Write(const QByteArray& Text) {
        QFile file(instalacao::Configuracao()->fileName());
        QFileInfo(file).absoluteDir().mkpath(QStringLiteral("."));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(Text);
    }

private:
    QTemporaryDir dir_;
    QString original_;
};

}  // namespace talix::test
