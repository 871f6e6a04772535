/*
 * Switches the texts of windows, and of Qt itself, between languages. A dispatcher passes each
 * language change to its linked tables, and a table finds the named components under its owner and
 * sets their captions and hints. Message strings are picked when asked for. Weak pointers on both
 * sides let a dispatcher and its tables be destroyed in either order. Fill a table before linking
 * it: linking applies the texts, and later additions wait for the next change.
 */
#include "platform/ui/TsiLang.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include "platform/ui/Controls.h"

TsiLangDispatcher* siLangDispatcher_Main = nullptr;

TsiLangDispatcher::TsiLangDispatcher(QObject* Owner) : QObject(Owner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

void TsiLangDispatcher::TranslateQt() {
    if (qtTranslator_) {
        // Taken out before the next one is loaded, so going from Spanish to English leaves no
        // Spanish key names behind.
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    const char* const files[] = {"qtbase_pt_BR", "qtbase_es"};
    if (active_ <= 2 && QCoreApplication::instance()) {
        auto translator = std::make_unique<QTranslator>();
        // Without the translation package Qt stays in English: nothing else depends on it.
        if (translator->load(QString::fromLatin1(files[active_ - 1]),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            // Qt does not own an installed translator, so it is kept here; the move leaves its
            // address unchanged.
            qtTranslator_ = std::move(translator);
        }
    }
    RefreshMenuShortcutTexts();  // the key names are Qt's texts too
}

QString TsiLangDispatcher::LangName(int Language) const {
    switch (Language) {
        case 2: return QStringLiteral("Spanish");
        case 3: return QStringLiteral("English");
        default: return QStringLiteral("Portuguese");
    }
}

void TsiLangDispatcher::SetActiveLanguage(int Language) {
    if (Language < 1 || Language > LangCount) Language = 1;
    active_ = Language;
    TranslateQt();
    // Tables change before the signal goes out, so its receivers find them in the new language.
    // Nothing run from this loop may link or unlink a table, as that alters the list being walked.
    for (auto& table : linked_) {
        if (table) table->SetActiveLanguage(active_);
    }
    emit languageChanged(active_);
}

void TsiLangDispatcher::Link(TsiLang* Table) {
    for (auto& t : linked_) {
        if (t == Table) return;
    }
    linked_.emplace_back(Table);
}

void TsiLangDispatcher::Unlink(TsiLang* Table) {
    // Entries of tables already destroyed are dropped along the way.
    std::erase_if(linked_, [Table](const QPointer<TsiLang>& t) { return !t || t == Table; });
}

TsiLang::TsiLang(QObject* Owner, const QString& Name) : QObject(Owner) { setObjectName(Name); }

TsiLang::~TsiLang() {
    if (dispatcher_) dispatcher_->Unlink(this);
}

void TsiLang::AddCaption(const QString& Component, const Texts& Captions) { captions_[Component] = Captions; }
void TsiLang::AddHint(const QString& Component, const Texts& Hints) { hints_[Component] = Hints; }
void TsiLang::AddString(const QString& Id, const Texts& Strings) { strings_[Id] = Strings; }

void TsiLang::SetLangDispatcher(TsiLangDispatcher* Dispatcher) {
    if (dispatcher_) dispatcher_->Unlink(this);
    dispatcher_ = Dispatcher;
    if (dispatcher_) {
        dispatcher_->Link(this);
        SetActiveLanguage(dispatcher_->ActiveLanguage());
    }
}

void TsiLang::SetActiveLanguage(int Language) {
    language_ = (Language >= 1 && Language <= 3) ? Language : 1;
    Apply();
}

const QString& TsiLang::Pick(const Texts& t, int Language) {
    // Language must be 1 to 3. With "Fechar", "", "Close", language 3 gives "Close", while 2 finds
    // an empty cell and gives "Fechar".
    const QString& chosen = t[static_cast<size_t>(Language - 1)];
    return chosen.isEmpty() ? t[0] : chosen;
}

QString TsiLang::GetTextOrDefault(const QString& Id) const {
    auto it = strings_.find(Id);
    return it == strings_.end() ? QString() : Pick(it->second, language_);
}

QString TsiLang::Caption(const QString& Component, int Language) const {
    auto it = captions_.find(Component);
    return it == captions_.end() ? QString() : Pick(it->second, Language);
}

void TsiLang::Apply() {
    QObject* owner = parent();
    if (!owner) return;
    auto find = [owner](const QString& name) -> QObject* {
        // findChild looks only below the owner, so the window's own caption needs this test. Names
        // found nowhere are skipped.
        if (owner->objectName() == name) return owner;
        return owner->findChild<QObject*>(name);
    };
    for (const auto& [name, texts] : captions_) {
        if (QObject* c = find(name)) SetCaptionOf(c, Pick(texts, language_));
    }
    for (const auto& [name, texts] : hints_) {
        if (QObject* c = find(name)) SetHintOf(c, Pick(texts, language_));
    }
}
