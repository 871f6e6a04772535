// The event guard, the dialog seam, menu shortcuts and key preview, the control operations
// and the language tables, on real widgets.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TsiLang.h"
#include "platform_ui/ScriptedUi.h"

using namespace talix::test;

namespace {

// A window with a button whose click handler does whatever the test asks.
class ProbeForm : public TForm {
public:
    // The window owns the button and both edits through Qt parentage, so nothing here deletes
    // them. The object names matter: tests find "B_Probe" as the sender of an error and as a key
    // in the language table, and "F_Probe" in the record of an unscripted showing.
    explicit ProbeForm(QWidget* owner) : TForm(owner) {
        setObjectName("F_Probe");
        resize(300, 200);
        Button = new TSpeedButton(this, "B_Probe", "&Probe", "probe");
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName("Edit1");
        Edit1->setGeometry(10, 40, 100, 20);
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName("Edit2");
        Edit2->setGeometry(10, 70, 100, 20);
        // The click is wired through the form's own Connect and not QObject::connect, so an error
        // thrown by the action ends in the event guard that the EventGuard tests examine instead
        // of travelling on into Qt.
        Connect(Button, &QToolButton::clicked, this, &ProbeForm::ButtonClick);
    }
    void ButtonClick(QObject*) {
        // Counted before the action runs, so a click whose action throws still counts; the first
        // test expects 2 after two clicks that both threw.
        ++clicks;
        // Calling an empty std::function would itself throw, so a form without an action only
        // counts its clicks.
        if (action) action();
    }
    std::function<void()> action;
    int clicks = 0;
    TSpeedButton* Button;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
};

}  // namespace

TEST(EventGuard, ExceptionInClickReachesHandlerAndWindowStaysOpen) {
    ScriptedUi ui;
    // The handler lives on the global Application and refers to a local of this test, so it has to
    // be taken off even when an ASSERT leaves early; otherwise a later test would call into a dead
    // frame.
    const auto reset = qScopeGuard([] { Application->OnException = nullptr; });
    std::vector<std::string> seen;
    Application->OnException = [&](QObject* sender, const Exception& e) {
        seen.push_back(e.Message());
        EXPECT_EQ(sender->objectName(), "B_Probe");
    };
    ProbeForm form(nullptr);
    ShowActive(&form);
    form.action = [] { throw Exception("falhou"); };
    QTest::mouseClick(form.Button, Qt::LeftButton);
    // An ASSERT, because the next check indexes the first element.
    ASSERT_EQ(seen.size(), 1u) << "the handler did not receive the click's error";
    EXPECT_EQ(seen[0], "falhou");
    EXPECT_TRUE(form.isVisible()) << "the window closed after an error in a handler";
    EXPECT_TRUE(ui.Shown().empty());

    // Abort takes the same path out of the click handler as the error before it, but must leave no
    // trace: the list stays at one message and no box is recorded.
    form.action = [] { Abort(); };
    QTest::mouseClick(form.Button, Qt::LeftButton);
    EXPECT_EQ(seen.size(), 1u) << "the silent abort reached the exception handler";
    EXPECT_TRUE(ui.Shown().empty()) << "the silent abort showed a box";
    EXPECT_EQ(form.clicks, 2);
}

TEST(EventGuard, WithoutHandlerShowsPlainErrorBoxAndForeignExceptionsToo) {
    ScriptedUi ui;
    ProbeForm form(nullptr);
    ShowActive(&form);
    // A standard exception, not the library's own Exception: with no OnException set, its what()
    // text has to become the text of an error box with a single OK.
    form.action = [] { throw std::runtime_error("disk on fire"); };
    // The answer is queued before the click because the box opens, and needs its answer, while the
    // click is still running.
    ui.Answer(mrOk);
    form.Button->Click();
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Last().Text, "disk on fire");
    EXPECT_EQ(ui.Last().Kind, mtError);
    EXPECT_EQ(ui.Last().Buttons, TMsgDlgButtons(mbOK));
}

TEST(DialogSeam, ScriptedAnswersAreReturnedAndRecorded) {
    ScriptedUi ui;
    ui.Answer(mrYes);
    ui.Answer(mrNo);
    ui.Answer(IDYES);
    // Answers are used up in the order they were queued. The literals 6 and 7 pin the numeric
    // values of mrYes and mrNo, which a comparison with the names would not do.
    EXPECT_EQ(MessageDlg("Excluir?", mtConfirmation, mbYesNo), 6);
    EXPECT_EQ(MessageDlg("Gravar?", mtConfirmation, mbYesNoCancel), 7);
    EXPECT_EQ(Application->MessageBox("Texto", "Titulo", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(ui.Shown().size(), 3u);
    EXPECT_EQ(ui.Shown()[1].Buttons, TMsgDlgButtons(mbYesNoCancel));
    EXPECT_EQ(ui.Shown()[2].Caption, "Titulo");
    // The question icon among the MB_ flags is recorded as the same kind MessageDlg takes, so both
    // ways of asking can be checked alike.
    EXPECT_EQ(ui.Shown()[2].Kind, mtConfirmation);
    EXPECT_TRUE(ui.AllUsed());
}

// A box without a caption of its own says which product speaks, not the program's file name.
TEST(DialogSeam, BoxesWithoutACaptionOfTheirOwnCarryTheApplicationsTitle) {
    ScriptedUi ui;
    for (int i = 0; i < 4; ++i) ui.Answer(mrOk);
    Application->SetTitle(QStringLiteral("Produto"));
    // Three ways to have no caption follow: a call that takes none, the custom kind, and an empty
    // caption argument. The fourth box, a warning, is the contrast.
    ShowMessage("sem permissão");
    MessageDlg("personalizada", mtCustom, mbOK);
    Application->MessageBox("sem título", "", MB_OK);
    MessageDlg("aviso", mtWarning, mbOK);
    // The title is global to the application, so it is cleared before the ASSERT below, which
    // could otherwise leave it set for the tests that follow.
    Application->SetTitle({});
    ASSERT_EQ(ui.Shown().size(), 4u);
    EXPECT_EQ(ui.Shown()[0].Caption, "Produto");
    EXPECT_EQ(ui.Shown()[1].Caption, "Produto");
    EXPECT_EQ(ui.Shown()[2].Caption, "Produto");
    EXPECT_EQ(ui.Shown()[3].Caption, "Aviso") << "a box of a kind keeps the kind's caption";
}

// A narrow box breaks a long sentence between words, never inside a date format.
TEST(DialogSeam, ABoxNeverBreaksADateFormatAtItsSlashes) {
    const QString texto = QString::fromUtf8("Data inválida no período: 1503. Informe dia, mês e ano (dd/mm/aaaa).");
    // Breaks a text at a width as Qt's word wrap does and returns the pieces. The width must be
    // set before start and length are read, since setting it is what decides where the line ends;
    // an invalid line means that the text is used up.
    const auto linhas = [](const QString& Texto, qreal Largura) {
        QTextLayout layout(Texto, QApplication::font());
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opcao);
        QStringList partes;
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            linha.setLineWidth(Largura);
            partes << Texto.mid(linha.textStart(), linha.textLength());
        }
        layout.endLayout();
        return partes;
    };
    // the width where the plain sentence breaks after "(dd/mm/"
    const QFontMetricsF metricas(QApplication::font());
    // Measured in the current font, so the case does not depend on which font the machine has. The
    // extra pixel keeps rounding from pushing the last slash to the next line.
    const qreal largura = metricas.horizontalAdvance(texto.left(texto.indexOf(QStringLiteral("aaaa")))) + 1;
    // Proves first that the untreated text does break inside the date at this width. Without it
    // the loop below could pass merely because nothing was ever cut there.
    ASSERT_TRUE(linhas(texto, largura).first().endsWith(QStringLiteral("(dd/mm/"))) << "the case shows no fault";
    const QString caixa = BoxText(texto);
    // A line holding the start of the format must hold its end too, whichever line the format
    // lands on.
    for (const QString& linha : linhas(caixa, largura)) {
        EXPECT_FALSE(linha.contains(QStringLiteral("(dd")) && !linha.contains(QStringLiteral("aaaa)")))
            << linha.toStdString();
    }
    // Sizes are in UTF-8 bytes: one three-byte joiner for each of the two slashes gives 6 more
    // bytes, where QString would count 2 more characters.
    EXPECT_EQ(caixa.toStdString().size(), texto.toStdString().size() + 2 * 3) << "only two joiners were added";
}

TEST(DialogSeam, UnscriptedBoxAndModalEndTheOperationInsteadOfBlocking) {
    TDialogScript script;  // records without failing this test
    // The box has no answer to give, so it throws the silent abort: the calling operation stops
    // there, and the test run does not wait for a click.
    EXPECT_THROW(MessageDlg("sem resposta", mtWarning, mbOK), EAbort);
    ProbeForm form(nullptr);
    EXPECT_THROW(form.ShowModal(), EAbort);
    // The record keeps the order of the calls, the box by its text and the window by its object
    // name.
    ASSERT_EQ(script.Unscripted().size(), 2u);
    EXPECT_TRUE(script.Unscripted()[0].contains("sem resposta"));
    EXPECT_TRUE(script.Unscripted()[1].contains("F_Probe"));
}

TEST(DialogSeam, ModalWindowIsDrivenAndReturnsItsResult) {
    ScriptedUi ui;
    ProbeForm form(nullptr);
    // The result travels from the click to the caller: ShowModal runs the script below, the script
    // clicks, this action sets the modal result, and that ends the showing and becomes ShowModal's
    // return value.
    form.action = [&] { form.SetModalResult(mrOk); };
    // Registered before ShowModal, which does not return until the window is done.
    ui.OnModal([&](QDialog& w) {
        EXPECT_EQ(&w, &form);
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.Button, Qt::LeftButton);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.isVisible());
}

TEST(FormClosing, OnCloseMayRefuseAndTitleBarGoesTheSameWay) {
    ScriptedUi ui;
    ProbeForm form(nullptr);
    bool refuse = true;
    // The action arrives by reference with a value that lets the window close; writing caNone is
    // the refusal, which makes Close() return false.
    form.OnClose = [&](QObject*, TCloseAction& a) {
        if (refuse) a = caNone;
    };
    ShowActive(&form);
    EXPECT_FALSE(form.Close());
    // Qt's own close(), spelled in lower case, must ask OnClose just as Close() does, or the title
    // bar would get round a refusal.
    form.close();  // the title-bar button
    EXPECT_TRUE(form.isVisible());
    refuse = false;
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST(MenuShortcuts, InnerCarrierWinsAndDisabledItemsDoNothing) {
    ScriptedUi ui;
    ProbeForm form(nullptr);
    auto* windowMenu = new TPopupMenu(&form, "PopupMenu1");
    // Return is claimed by both menus, here for the window and below for the first edit. The
    // focused control's menu is asked before the window's.
    TMenuItem* ok = windowMenu->Add("OK1", "OK", QKeySequence(Qt::Key_Return));
    TMenuItem* sair = windowMenu->Add("Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    windowMenu->AttachTo(&form);
    auto* fieldMenu = new TPopupMenu(&form, "PopupMenu2");
    TMenuItem* localizar = fieldMenu->Add("Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    fieldMenu->AttachTo(form.Edit1);
    std::vector<std::string> ran;
    ConnectGuarded(ok, &QAction::triggered, &form, [&](bool) { ran.push_back("OK"); });
    ConnectGuarded(sair, &QAction::triggered, &form, [&](bool) { ran.push_back("Sair"); });
    ConnectGuarded(localizar, &QAction::triggered, &form, [&](bool) { ran.push_back("Localizar"); });
    ShowActive(&form);

    FocusOn(form.Edit1);
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);  // the field's menu has no Escape: the window's menu takes it
    FocusOn(form.Edit2);
    Press(Qt::Key_Enter);  // keypad Enter acts as Enter
    sair->setEnabled(false);
    Press(Qt::Key_Escape);
    // Return in the first edit runs Localizar, Escape there falls through to Sair, and keypad
    // Enter in the second edit runs OK. The last Escape finds Sair disabled and adds nothing,
    // hence three entries for four keys.
    EXPECT_EQ(ran, (std::vector<std::string>{"Localizar", "Sair", "OK"}));
    EXPECT_EQ(sair->Caption(), "&Sair");
}

TEST(KeyPreview, WindowSeesKeysFirstAndMaySwallowThem) {
    ScriptedUi ui;
    ProbeForm form(nullptr);
    std::vector<int> pressed;
    // The key comes by reference, and setting it to a null character swallows it. It is recorded
    // first, so a swallowed "x" is still in the list.
    form.OnKeyPress = [&](QObject*, QChar& key) {
        pressed.push_back(key.unicode());
        if (key == QChar('x')) key = QChar();
    };
    ShowActive(&form);
    FocusOn(form.Edit1);
    Type("axb");
    Press(Qt::Key_Return);
    EXPECT_TRUE(pressed.empty()) << "key preview is off by default";
    form.SetKeyPreview(true);
    Type("axb");
    Press(Qt::Key_Return);
    // The first "axb" arrives whole with the preview off; the second loses its "x" and adds "ab".
    // Return reaches the handler as a carriage return and leaves the text alone.
    EXPECT_EQ(form.Edit1->text(), "axbab");
    EXPECT_EQ(pressed, (std::vector<int>{'a', 'x', 'b', '\r'}));
}

TEST(ControlOperations, OpenCloseGreyAndVisibility) {
    QLineEdit edit;
    // Close changes both state and colour, while Enable and Disable change the state alone. Each
    // step starts from what the previous one left, so the order of the calls is part of the test.
    Ctl::Close(&edit);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(Ctl::Color(&edit), clBtnFace);
    Ctl::Enable(&edit);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(Ctl::Color(&edit), clBtnFace) << "enable alone must keep the colour";
    Ctl::Open(&edit);
    EXPECT_EQ(Ctl::Color(&edit), clWindow);
    Ctl::Disable(&edit);
    EXPECT_EQ(Ctl::Color(&edit), clWindow) << "disable alone must keep the colour";
    Ctl::Grey(&edit);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(Ctl::Color(&edit), clBtnFace);
    Ctl::Hide(&edit);
    EXPECT_TRUE(edit.isHidden());
    Ctl::Show(&edit);
    EXPECT_FALSE(edit.isHidden());
}

TEST(LanguageTables, ActiveLanguageSwitchesTextsAndEmptyCellsKeepPortuguese) {
    TsiLangDispatcher dispatcher;
    ProbeForm form(nullptr);
    auto* menu = new TPopupMenu(&form, "PopupMenu1");
    TMenuItem* novo1 = menu->Add("Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    auto* table = new TsiLang(&form, "siLang_F_Probe");
    // Cells are in the order Portuguese, Spanish, English, and languages are numbered from 1. An
    // empty cell falls back to the first, so the button still reads "&Grava" in language 2.
    table->AddCaption("B_Probe", {"&Grava", "", ""});
    table->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
    table->AddHint("B_Probe", {"Gravar", "", "Save"});
    table->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", ""});
    table->SetLangDispatcher(&dispatcher);

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(novo1->Caption(), "&Nuevo");
    EXPECT_EQ(form.Button->Caption(), "&Grava");
    EXPECT_EQ(table->GetTextOrDefault("IDS_0"), "Desea borrar el registro?");
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(novo1->Caption(), "&New");
    EXPECT_EQ(form.Button->Hint(), "Save");
    EXPECT_EQ(table->GetTextOrDefault("IDS_0"), "Deseja excluir registro?");
    // Beyond the three languages: the dispatcher settles on 1, and the texts already on screen
    // follow it back.
    dispatcher.SetActiveLanguage(7);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(novo1->Caption(), "&Novo");
}

// The library's windows are owned by a hidden application window: a window centred on the screen
// must not land centred over that window's phantom area in the corner.
TEST(WindowPlacement, ACentredWindowShowsInTheMiddleOfItsScreenAndADesignedOneWhereItWasPut) {
    struct Case {
        const char* name;
        TPosition position;
        bool shownTwice;  // moved away by the user between two showings
    };
    const Case cases[] = {
        {"centred", poScreenCenter, false},
        {"centred again after a move", poScreenCenter, true},
        {"designed", poDesigned, false},
    };
    // Never shown; it stands in for the application window that owns the others.
    QWidget hiddenOwner;
    for (const Case& c : cases) {
        ScriptedUi ui;
        ProbeForm form(&hiddenOwner);
        form.setWindowFlags(Qt::Dialog);
        form.SetPosition(c.position);
        // For the designed case this is the place to keep; for the centred ones it is a wrong
        // place that the showing has to override.
        form.move(10, 10);
        QPoint centre;
        // The centre is read while the window is on screen, in global coordinates, and the script
        // then ends the modal showing itself.
        const auto readCentre = [&](QDialog& w) {
            centre = w.mapToGlobal(w.rect().center());
            w.done(mrOk);
        };
        if (c.shownTwice) {
            ui.OnModal([&](QDialog& w) {
                // Ended first and moved afterwards, so the next showing starts from a stale place
                // and has to centre again.
                w.done(mrOk);
                w.move(10, 10);
            });
            form.ShowModal();
        }
        ui.OnModal(readCentre);
        form.ShowModal();
        const QPoint screenCentre = form.screen()->availableGeometry().center();
        if (c.position == poScreenCenter) {
            // give or take the border of the frame, unknown before the first showing
            EXPECT_LE((centre - screenCentre).manhattanLength(), 8) << c.name;
        } else {
            EXPECT_EQ(form.pos(), QPoint(10, 10)) << c.name << ": a designed window was moved";
        }
    }
}

// A lookup opened from a window shows over that window, wherever the window stands.
TEST(WindowPlacement, AnOwnerCentredWindowShowsOverTheActiveWindow) {
    ScriptedUi ui;
    QWidget owner;
    owner.setGeometry(40, 60, 500, 300);
    owner.show();
    owner.activateWindow();
    // The form gets no owner, so the active window is all it can be centred over. Activation is
    // asynchronous, and without this wait the form could open before there is an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ProbeForm form(nullptr);
    form.SetPosition(poOwnerFormCenter);
    QPoint centre;
    ui.OnModal([&](QDialog& w) {
        centre = w.mapToGlobal(w.rect().center());
        w.done(mrOk);
    });
    form.ShowModal();
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 8);
}

// A disabled tool bar button must not read as one that can be clicked.
TEST(ControlOperations, ADisabledSpeedButtonIsDrawnGreyed) {
    ProbeForm form(nullptr);
    // One fixed size for both pictures, so that they can differ only by what is drawn.
    form.Button->resize(65, 26);
    const QImage enabled = form.Button->grab().toImage();
    form.Button->setEnabled(false);
    const QImage disabled = form.Button->grab().toImage();
    EXPECT_NE(enabled, disabled) << "the disabled caption is drawn in the same navy";
    // The pictures could differ for reasons other than the text colour, so the colour is checked
    // on its own as well.
    EXPECT_NE(form.Button->palette().color(QPalette::Disabled, QPalette::ButtonText), clNavy);
}

// Alt+S pressed twice (Sair, then the box's key) must not answer "Sim" to "Deseja gravar?"; Qt's
// own texts and the box's buttons follow the active language.
TEST(LanguageTables, TheQuestionsButtonsHaveKeysOfTheirOwnAndFollowTheLanguage) {
    TsiLangDispatcher dispatcher;
    TsiLangDispatcher* const main = siLangDispatcher_Main;
    // The captions read the global dispatcher, so a local one is put in its place for the test.
    siLangDispatcher_Main = &dispatcher;
    struct Case {
        int language;
        const char* sair;
        const char* sim;
        const char* qtCancel;
    };
    const Case cases[] = {
        {1, "&Sair", "Si&m", "Cancelar"},
        {2, "&Salir", "S&í", "Cancelar"},
        {3, "E&xit", "&Yes", "Cancel"},
    };
    for (const Case& c : cases) {
        dispatcher.SetActiveLanguage(c.language);
        EXPECT_EQ(MessageButtonCaption(mbYes), QString::fromUtf8(c.sim));
        // Compares the Alt keys and not the texts: "&Sair" gives Alt+S and "Si&m" gives Alt+M, so
        // a repeated Alt+S finds no button.
        for (unsigned button : {mbYes, mbNo, mbCancel})
            EXPECT_NE(QKeySequence::mnemonic(MessageButtonCaption(button)), QKeySequence::mnemonic(c.sair))
                << c.language << ": " << MessageButtonCaption(button).toStdString();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.qtCancel))
            << "language " << c.language;
    }
    // The local dispatcher dies with this function, so the global pointer must go back first. The
    // checks above are EXPECTs, and a failed one does not skip this line.
    siLangDispatcher_Main = main;
}
