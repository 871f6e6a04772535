// The language dispatcher and the per-window translation tables.
//
// TsiLangDispatcher holds the three languages (1 Portuguese, 2 Spanish, 3 English) and the
// active one; each TsiLang linked to it applies its window's texts whenever the active
// language changes. A TsiLang table holds, per component name, the caption and hint in each
// language, and per string identifier (IDS_0, IDS_1, ...) the message texts; an empty cell
// keeps the Portuguese text.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QTranslator;
class TsiLang;

class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* Owner = nullptr);
    ~TsiLangDispatcher() override;

    static constexpr int LangCount = 3;
    QString LangName(int Language) const;  // "Portuguese", "Spanish", "English"
    int ActiveLanguage() const { return active_; }
    // Languages outside 1..3 fall back to Portuguese. Qt's own texts (standard dialogs, key
    // names in menus) follow: its Portuguese or Spanish translation is installed, none for English.
    void SetActiveLanguage(int Language);

    void Link(TsiLang* Table);
    void Unlink(TsiLang* Table);

signals:
    void languageChanged(int Language);

private:
    void TranslateQt();

    int active_ = 1;
    std::vector<QPointer<TsiLang>> linked_;
    std::unique_ptr<QTranslator> qtTranslator_;  // installed while this dispatcher lives
};

// The library's dispatcher, held by the session data module; none until it is created.
extern TsiLangDispatcher* siLangDispatcher_Main;

class TsiLang : public QObject {
    Q_OBJECT
public:
    using Texts = std::array<QString, 3>;  // Portuguese, Spanish, English

    // Owner: the window whose components the table names.
    explicit TsiLang(QObject* Owner, const QString& Name);
    ~TsiLang() override;

    void AddCaption(const QString& Component, const Texts& Captions);
    void AddHint(const QString& Component, const Texts& Hints);
    void AddString(const QString& Id, const Texts& Strings);

    // Links to a dispatcher (none unlinks) and takes its active language.
    void SetLangDispatcher(TsiLangDispatcher* Dispatcher);
    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    int ActiveLanguage() const { return language_; }
    // Applies the texts of Language to the owner's components.
    void SetActiveLanguage(int Language);

    // A message text in the active language; "" for an unknown identifier.
    QString GetTextOrDefault(const QString& Id) const;
    QString Caption(const QString& Component, int Language) const;

private:
    static const QString& Pick(const Texts& t, int Language);
    void Apply();

    std::map<QString, Texts> captions_;
    std::map<QString, Texts> hints_;
    std::map<QString, Texts> strings_;
    QPointer<TsiLangDispatcher> dispatcher_;
    int language_ = 1;
};
