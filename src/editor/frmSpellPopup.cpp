/*
 * Offers the answers to a misspelled word and passes the chosen one to the spelling service. The
 * speller carries out the choice, while status and change go into the answer object reached
 * through gSpellbot, which outlives the window. Answers that settle the word hide the dialog,
 * Cancel unloads it, and a refused replacement or failed addition leaves it open. Handlers are cut
 * into guarded steps, so one failing step does not stop those after it.
 */
#include "editor/frmSpellPopup.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsForms.h"
#include "editor/clsSpellbot.h"
#include "mainwindow/frmContainer.h"
#include "platform/spell/Speller.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using ErrorSteps::Quietly;

// Activity in the dialog puts off the idle lock.
void latchFreshen() { frmContainer::LatchFreshenIfLoaded(); }

// A failing step of a handler is logged and the handler goes on.
void logged(const char* source, const std::function<void()>& statement)
{
    ErrorSteps::Logged(source, statement, 999);
}

// The service's speller; a check is always running while the dialog shows.
spell::Speller& speller()
{
    // Throwing instead of returning null lets handlers use the reference at once; the guarded step
    // or try block around each use catches it.
    if (!gSpellbot || !gSpellbot->moSpellOCX()) throw NumberedError(91, QStringLiteral("The speller is not there."));
    return *gSpellbot->moSpellOCX();
}

clsSpellbot::ReportAnswer& answer()
{
    if (!gSpellbot) throw NumberedError(91, QStringLiteral("The spelling service is not there."));
    return gSpellbot->Answer();
}

const QString kNotInDictionary = QStringLiteral("Replacement word not in dictionary");

} // namespace

frmSpellPopup::frmSpellPopup() : ui::Form(QStringLiteral("frmSpellPopup"))
{
    setWindowTitle(QStringLiteral("Quillory Spell Checker"));
    setFont(QFont(QStringLiteral("MS Sans Serif")));

    Label2 = new QLabel(QStringLiteral("Not Found:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Misspell = new QLineEdit(this);
    Misspell->setObjectName(QStringLiteral("Misspell"));
    // Base is the background of a line edit, so the reported word gets the colour of a button face
    // and stands apart from the replacement box.
    QPalette face = Misspell->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Misspell->setPalette(face);
    Label3 = new QLabel(QStringLiteral("Replace With:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ReplaceWith = new QLineEdit(this);
    ReplaceWith->setObjectName(QStringLiteral("ReplaceWith"));
    Label2->setBuddy(Misspell);
    Label3->setBuddy(ReplaceWith);
    SuggestList = new QListWidget(this);
    SuggestList->setObjectName(QStringLiteral("SuggestList"));

    const auto button = [this](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        if (tip) b->setToolTip(QString::fromLatin1(tip));
        // In a QDialog, Enter typed in a field can press an auto-default button; switching this
        // off keeps Enter from giving an answer by accident.
        b->setAutoDefault(false);
        return b;
    };
    Replace = button("Replace", "Replace", "Replace only this Instance of the misspelled word");
    ReplaceAll = button("ReplaceAll", "Replace All", "Replace All Instances of the misspelled word");
    Ignore = button("Ignore", "Ignore", "Don't Replace this Instance of the misspelled word");
    IgnoreAll = button("IgnoreAll", "Ignore All", "Don't Replace All Instances of the misspelled word");
    AddTo = button("AddTo", "&Add", "Add the Misspelled Word to your Custom Dictionary as Correct");
    cmdCancel = button("cmdCancel", "&Cancel", nullptr);

    connect(Replace, &QPushButton::clicked, this, [this] { Replace_Click(); });
    connect(ReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAll_Click(); });
    connect(Ignore, &QPushButton::clicked, this, [this] { Ignore_Click(); });
    connect(IgnoreAll, &QPushButton::clicked, this, [this] { IgnoreAll_Click(); });
    connect(AddTo, &QPushButton::clicked, this, [this] { AddTo_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(SuggestList, &QListWidget::itemClicked, this, [this] { SuggestList_Click(); });
    connect(SuggestList, &QListWidget::itemDoubleClicked, this, [this] { SuggestList_DblClick(); });

    auto* fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Misspell, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(ReplaceWith, 1, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(Replace, 0, 0);
    buttons->addWidget(ReplaceAll, 0, 1);
    buttons->addWidget(Ignore, 1, 0);
    buttons->addWidget(IgnoreAll, 1, 1);
    buttons->addWidget(AddTo, 2, 0);
    buttons->addWidget(cmdCancel, 2, 1);
    buttons->setRowStretch(3, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(SuggestList, 1);
    lower->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lower, 1);
    // The size is fixed at what the layout asks for, but never below 420 by 220.
    setFixedSize(sizeHint().expandedTo(QSize(420, 220)));
    layout->activate();

    // Each call links one pair, so the second widget of a call must be the first of the next; a
    // new button needs its own place in this chain.
    setTabOrder(ReplaceWith, SuggestList);
    setTabOrder(SuggestList, Replace);
    setTabOrder(Replace, ReplaceAll);
    setTabOrder(ReplaceAll, Ignore);
    setTabOrder(Ignore, IgnoreAll);
    setTabOrder(IgnoreAll, AddTo);
    setTabOrder(AddTo, cmdCancel);

    setMouseTracking(true);
    installEventFilter(this);
    // Runs after all controls exist, since findChildren returns only those present. ReplaceWith is
    // among them, which is how its FocusIn event gets to eventFilter.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    // Moves over the suggestions arrive at the viewport rather than at the list.
    SuggestList->viewport()->setMouseTracking(true);
    SuggestList->viewport()->installEventFilter(this);
}

void frmSpellPopup::Form_Load()
{
    Quietly([this] { CenterForm(); });
    Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

void frmSpellPopup::Form_Activate()
{
    Quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
    // Taking the focus also selects the box's text through eventFilter, so the user can type a
    // replacement at once.
    Quietly([this] { ReplaceWith->setFocus(); });
}

// ---- the answers ----

void frmSpellPopup::Ignore_Click()
{
    const char* source = "frmSpellPopup.Ignore_Click";
    logged(source, latchFreshen);
    logged(source, [] {
        // The status shares a step with the speller call, so it is written only if that call did
        // not throw. Hide is a step of its own and runs in either case.
        speller().Ignore();
        answer().status = spell::StatusFinished;
    });
    logged(source, [this] { Hide(); });
}

void frmSpellPopup::IgnoreAll_Click()
{
    const char* source = "frmSpellPopup.IgnoreAll_Click";
    logged(source, latchFreshen);
    logged(source, [] { speller().IgnoreAll(); });
    logged(source, [this] { Hide(); });
}

void frmSpellPopup::Replace_Click() { ReplaceWord("frmSpellPopup.Replace_Click", false); }

void frmSpellPopup::ReplaceAll_Click() { ReplaceWord("frmSpellPopup.ReplaceAll_Click", true); }

void frmSpellPopup::ReplaceWord(const char* source, bool everyInstance)
{
    logged(source, latchFreshen);
    // Two flags, because there are three outcomes: accepted hides the window, refused shows a
    // message, and a throw leaves both false, so the dialog stays open with the error logged.
    bool accepted = false;
    bool refused = false;
    logged(source, [&] {
        const QString replacement = ReplaceWith->text();
        const int verdict = speller().TestWord(replacement);
        // Stored before the test below, so a refused word leaves its verdict in the answer as
        // well; another attempt overwrites it.
        answer().status = verdict;
        // Every instance takes only a replacement the dictionaries know; one
        // instance may take an unknown word, unless the speller cannot judge.
        refused = everyInstance ? verdict != spell::StatusFinished : verdict > spell::StatusFinished;
        // Leaves only this step, not the method: the text stays unchanged and the message further
        // down still appears.
        if (refused) return;
        answer().change = everyInstance ? speller().ReplaceAll(replacement) : speller().Replace(replacement);
        accepted = true;
    });
    if (accepted) logged(source, [this] { Hide(); });
    // The window is not hidden here, so the user can correct the replacement and try again.
    if (refused)
        logged(source, [everyInstance] {
            if (everyInstance)
                ui::MsgBox(kNotInDictionary, ui::vbOKOnly | ui::vbInformation, QStringLiteral("Spell Check"));
            else
                ui::MsgBox(kNotInDictionary, ui::vbOKOnly);
        });
}

void frmSpellPopup::AddTo_Click()
{
    Quietly(latchFreshen);
    QString word;
    QString failure;
    try {
        // speller() has thrown if gSpellbot is null, so the later use of gSpellbot in this block
        // needs no check of its own.
        spell::Speller& s = speller();
        // Read before the addition is tried, so that the failure message can name the word.
        word = s.Current().word;
        if (s.HasCustomList()) {
            // An empty failure text counts as success below, so an Add that returns false without
            // a reason has to be given one here.
            if (!s.Add(&failure) && failure.isEmpty())
                failure = QStringLiteral("The custom word list could not be written.");
        } else {
            // Nowhere to add the word: the list is left out, or was not read.
            failure = gSpellbot->NoCustomListReason();
            if (failure.isEmpty()) failure = QStringLiteral("There is no custom word list.");
        }
    } catch (const std::exception& e) {
        failure = ErrorInfo::from(e).description;
    }
    if (failure.isEmpty()) {
        logged("frmSpellPopup.AddTo_Click", [this] { Hide(); });
        return;
    }
    // The word is still reported and the dialog stays on it: the user may
    // ignore it or change it instead.
    const QString message = QStringLiteral("The word \"%1\" could not be added to your word list: %2").arg(word, failure);
    // Logging and telling the user are separate steps: a missing gErrors or a failing log does not
    // suppress the message.
    Quietly([&] {
        if (gErrors) gErrors->ErrorRaise(75, QStringLiteral("frmSpellPopup.AddTo_Click"), message, true, {75, failure});
    });
    Quietly([&] { ui::MsgBox(message, ui::vbExclamation | ui::vbOKOnly, windowTitle()); });
}

void frmSpellPopup::cmdCancel_Click()
{
    const char* source = "frmSpellPopup.cmdCancel_Click";
    logged(source, [] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    logged(source, latchFreshen);
    // Set before the unload, so the cancelled status is already in place when the window goes
    // away.
    logged(source, [] { answer().status = spell::StatusCancelled; });
    logged(source, [this] { Unload(); });
    logged(source, [] { ui::setScreenPointer(ui::Pointer::Default); });
}

// ---- the suggestions and the replacement ----

void frmSpellPopup::SuggestList_Click()
{
    const char* source = "frmSpellPopup.SuggestList_Click";
    logged(source, latchFreshen);
    logged(source, [this] {
        // With no current row the replacement stays as it is.
        if (QListWidgetItem* item = SuggestList->currentItem()) ReplaceWith->setText(item->text());
    });
    // The click left the focus on the list; moving it back selects the copied word, so typing
    // replaces it.
    Quietly([this] { ReplaceWith->setFocus(); });
}

void frmSpellPopup::SuggestList_DblClick()
{
    try {
        // Relies on the single click that precedes a double click: SuggestList_Click has by then
        // copied the word into ReplaceWith, which Replace reads. Going through click() also means
        // that a disabled Replace button does nothing.
        Replace->click();
    } catch (...) {
    }
}

void frmSpellPopup::ReplaceWith_GotFocus()
{
    Quietly(latchFreshen);
    // Called from eventFilter once the line edit has handled the focus event; selecting earlier
    // would let that handling change the selection.
    Quietly([this] { modDeclarations::SelectAllText(ReplaceWith); });
}

bool frmSpellPopup::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        Quietly(latchFreshen);
        break;
    case QEvent::FocusIn:
        if (watched == ReplaceWith) {
            // The box's own handling first, then the whole text selected.
            static_cast<QObject*>(ReplaceWith)->event(event);
            ReplaceWith_GotFocus();
            // The direct event() call has already delivered the event and bypasses filters, so it
            // does not come back here. Returning true stops Qt from delivering it a second time.
            return true;
        }
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}
