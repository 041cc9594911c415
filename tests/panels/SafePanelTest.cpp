#include "accounts/SafeKey.h"
#include "accounts/clsLogout.h"
#include "accounts/frmHidden.h"
#include "editor/clsAutoCorrect.h"
#include "mainwindow/clsClipboard.h"
#include "panels/clsHoardbox.h"
#include "panels/frmNewSafe.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <functional>

namespace {

const QDateTime kNow(QDate(2026, 6, 10), QTime(14, 0));
const QString kPassword = QStringLiteral("ann's pw");

// The safe panel of the main window over entries of the account, with the
// account's safe key open as a log-in leaves it.
class SafePanelTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        other = addAccount({QStringLiteral("bob")});
        os::Clock::set(kNow);
        gUserOptions->ConfirmDeletes(true);
        gClipboard = std::make_unique<clsClipboard>();
        SafeKey::Create(*gDBC->Database(), static_cast<qint32>(user), kPassword, QString());
        main->resize(1000, 700);
    }

    void TearDown() override
    {
        clsClipboard::SecretLifetimeMs = 30000;
        if (frmNewSafe* dialog = ui::loadedInstance<frmNewSafe>()) dialog->Unload();
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
        SafeKey::Wipe();
        os::Clock::reset();
        MainWindowFixture::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }

    qint64 addRaw(const QString& caption, const db::Value& info, long account = 0)
    {
        database().execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, DateUpdated) VALUES "
                                          "(?, ?, ?, ?, ?)"),
                           {account ? account : user, caption, info, QDateTime(QDate(2026, 1, 5), QTime()),
                            QDateTime(QDate(2026, 1, 5), QTime())});
        return database().lastInsertId();
    }
    qint64 add(const QString& caption, const QString& details)
    {
        return addRaw(caption, SafeKey::Seal(static_cast<qint32>(user), details));
    }
    db::Value field(qint64 key, const char* name)
    {
        return database().scalar(
            QStringLiteral("SELECT %1 FROM HBox WHERE EntryID = ?").arg(QString::fromLatin1(name)), {key});
    }
    QString details(qint64 key) { return SafeKey::Read(static_cast<qint32>(user), field(key, "Info")).text; }
    QStringList captions()
    {
        auto rows = database().openRecordset(
            QStringLiteral("SELECT Caption FROM HBox WHERE UserID = ? AND PendingDelete = 0 ORDER BY EntryID"),
            db::RecordsetKind::Snapshot, {user});
        QStringList all;
        for (; !rows->IsEOF(); rows->MoveNext()) all << rows->Fields(0).asText();
        return all;
    }
    qint64 lastEntry()
    {
        return database().scalar(QStringLiteral("SELECT MAX(EntryID) FROM HBox WHERE UserID = ?"), {user}).toLong();
    }

    void show()
    {
        main->show();
        change(4);
        list()->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
    }
    ui::ListView* list() const { return main->lvwSafe; }
    QWidget* viewport() const { return list()->ActivePane()->viewport(); }
    ui::ListItem* itemOf(qint64 key) const
    {
        for (int i = 1; i <= list()->ListItems().Count(); ++i)
            if (list()->ListItems().Item(i)->Tag() == QString::number(key)) return list()->ListItems().Item(i);
        return nullptr;
    }
    QPoint pointOf(qint64 key) const
    {
        QAbstractItemView* pane = list()->ActivePane();
        return pane->visualRect(pane->model()->index(itemOf(key)->Index() - 1, 0)).center();
    }
    void click(qint64 key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, pointOf(key));
    }
    void doubleClick(qint64 key) { QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOf(key)); }
    void clickTool(const char* name)
    {
        QToolButton* button = barButton(main->abSafe, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The entry dialog, once shown modally and active, is worked by `work`.
    void onDialog(const std::function<void(frmNewSafe&)>& work)
    {
        hook_.modalScripts[QStringLiteral("frmNewSafe")] = [work](ui::Form& form) {
            auto& dialog = static_cast<frmNewSafe&>(form);
            QCoreApplication::processEvents();
            dialog.activateWindow();
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            work(dialog);
        };
    }
    int dialogsShown() const
    {
        return static_cast<int>(std::count(hook_.modalForms.begin(), hook_.modalForms.end(), "frmNewSafe"));
    }
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    static QWidget* kindBox(frmNewSafe& d) { return d.cboWhat->lineEdit(); }

    QString messages() const
    {
        QStringList all;
        for (const auto& m : hook_.messages) all << m.prompt;
        return all.join(QLatin1Char('\n'));
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    long other = 0;
};

// The list shows each name flattened and a fixed mask for details; the
// details are stored enciphered, never as typed.
TEST_F(SafePanelTest, TheListMasksDetailsAndTheTableHoldsNoSecret)
{
    const qint64 pin = add(QStringLiteral("Bank\r\ncard"), QStringLiteral("pin 4711"));
    const qint64 empty = addRaw(QStringLiteral("No details"), db::Value());
    const qint64 long_ = add(QStringLiteral("Door"), QStringLiteral("a much longer secret text\r\nwith a line"));
    addRaw(QStringLiteral("Bob's"), db::Value(QStringLiteral("bob")), other);
    show();

    ASSERT_EQ(list()->ListItems().Count(), 3);
    EXPECT_EQ(itemOf(pin)->Text(), QStringLiteral("Bank card"));
    EXPECT_EQ(itemOf(pin)->SubItems(1), clsHoardbox::kMask);
    EXPECT_EQ(itemOf(long_)->SubItems(1), clsHoardbox::kMask) << "the mask tells nothing of the length";
    EXPECT_EQ(itemOf(empty)->SubItems(1), QString());
    EXPECT_EQ(itemOf(pin)->Icon(), QStringLiteral("lock"));
    for (qint64 key : {pin, long_}) {
        EXPECT_FALSE(field(key, "Info").asText().contains(QLatin1String("4711")));
        EXPECT_FALSE(field(key, "Info").asText().contains(QLatin1String("secret")));
    }
    EXPECT_EQ(details(long_), QStringLiteral("a much longer secret text\r\nwith a line"));
}

// Add mode through the dialog: the empty kind and the empty details send
// the user back; with "Record Multiple" each OK stores one entry and
// empties the boxes; Cancel then closes and the entries stay.
TEST_F(SafePanelTest, TheDialogAddsSeveralEntriesAndRefusesEmptyBoxes)
{
    // The user's auto-correct list turns "teh" into "the" in the details box
    // as in every other editor.
    gUserOptions->AutoCorrectText(true);
    writeFile(QStringLiteral("Bin/") + QString::number(user) + QStringLiteral("/auto.dat"), "teh;the\r\n");
    gAutoCorrect = std::make_unique<clsAutoCorrect>();
    show();
    QString chosen;
    onDialog([&](frmNewSafe& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add to the Hoardbox..."));
        EXPECT_TRUE(d.chkMultiple->isVisible());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(hook_.beeps, 1);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.cboWhat->hasFocus() || d.cboWhat->lineEdit()->hasFocus());

        type(kindBox(d), QStringLiteral("  Gate  "));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(hook_.beeps, 2);
        EXPECT_TRUE(d.txtData->hasFocus());
        EXPECT_TRUE(captions().isEmpty());

        QTest::mouseClick(d.chkMultiple, Qt::LeftButton);
        type(d.txtData, QStringLiteral("12 34"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.cboWhat->currentText(), QString());
        EXPECT_EQ(d.txtData->Text(), QString());

        // A preset chosen from the list, details typed over two lines.
        d.cboWhat->setFocus();
        QTest::keyClick(d.cboWhat, Qt::Key_Down);
        QTest::keyClick(d.cboWhat, Qt::Key_Down);
        chosen = d.cboWhat->currentText();
        type(d.txtData, QStringLiteral("teh code"));
        QTest::keyClick(d.txtData, Qt::Key_Return);
        QTest::keyClicks(d.txtData, QStringLiteral("line two "));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    clickTool("mnuNew");

    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_TRUE(frmNewSafe::SafePresetKinds().contains(chosen)) << chosen.toStdString();
    ASSERT_EQ(captions(), (QStringList{QStringLiteral("  Gate  "), chosen}));
    const qint64 second = lastEntry();
    EXPECT_EQ(details(second).remove(QLatin1Char('\r')), QStringLiteral("the code\nline two "));
    EXPECT_EQ(details(second - 1), QStringLiteral("12 34"));
    EXPECT_EQ(field(second, "DateCreated").toDateTime(), QDateTime(kNow.date(), QTime()));
    EXPECT_EQ(list()->ListItems().Count(), 2);

    // A kind of blanks only is taken; the close box then acts as Cancel and
    // the dialog stays loaded, its boxes empty for the next use.
    onDialog([&](frmNewSafe& d) {
        EXPECT_TRUE(d.chkMultiple->isChecked()) << "the check carries over";
        type(kindBox(d), QStringLiteral("   "));
        type(d.txtData, QStringLiteral("x"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        type(d.txtData, QStringLiteral("typed, then closed"));
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    clickTool("mnuNew");
    EXPECT_EQ(captions().size(), 3);
    EXPECT_EQ(captions().last(), QStringLiteral("   "));
    ASSERT_NE(ui::loadedInstance<frmNewSafe>(), nullptr);
    EXPECT_EQ(ui::loadedInstance<frmNewSafe>()->txtData->Text(), QString());
}

// The name typed is the name kept: no preset name is completed into it,
// and Ctrl+Z takes the typing back without ever showing a preset name;
// the redo key gives the typing back.
TEST_F(SafePanelTest, ANameTypedIsNeverCompletedFromThePresets)
{
    show();
    QStringList seen;
    onDialog([&](frmNewSafe& d) {
        QWidget* name = kindBox(d);
        name->setFocus();
        // "B" begins the preset "BIOS Password".
        for (const QChar c : QStringLiteral("Bank login")) {
            QTest::keyClicks(name, QString(c));
            seen << d.cboWhat->currentText();
        }
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        seen << d.cboWhat->currentText();
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(d.cboWhat->currentText(), QStringLiteral("Bank login"));
        type(d.txtData, QStringLiteral("hunter2"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    clickTool("mnuNew");

    for (const QString& shown : seen) {
        EXPECT_TRUE(QStringLiteral("Bank login").startsWith(shown)) << shown.toStdString();
        EXPECT_FALSE(frmNewSafe::SafePresetKinds().contains(shown)) << shown.toStdString();
    }
    EXPECT_EQ(seen.first(), QStringLiteral("B"));
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Bank login")});
    EXPECT_EQ(details(lastEntry()), QStringLiteral("hunter2"));
}

// Escape is Cancel in the entry dialog, whichever box has the focus: the
// typed entry is not added.
TEST_F(SafePanelTest, EscapeCancelsTheEntryDialog)
{
    show();
    for (int box = 0; box < 2; ++box) {
        bool visibleAfterEscape = true;
        onDialog([&](frmNewSafe& d) {
            type(kindBox(d), QStringLiteral("Escaped"));
            type(d.txtData, QStringLiteral("secret"));
            QWidget* focused = box == 0 ? kindBox(d) : static_cast<QWidget*>(d.txtData);
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
            visibleAfterEscape = d.isVisible();
        });
        clickTool("mnuNew");
        EXPECT_FALSE(visibleAfterEscape) << box;
    }
    EXPECT_EQ(dialogsShown(), 2);
    EXPECT_TRUE(captions().isEmpty());
}

// Edit mode shows the stored texts with their line breaks, writes nothing
// without a change and writes the entry it was opened on once changed,
// whatever is selected by then, and nothing when that entry is gone.
TEST_F(SafePanelTest, TheEditWritesOnlyTheEntryItWasOpenedOn)
{
    const qint64 alpha = add(QStringLiteral("Alpha"), QStringLiteral("one\r\ntwo"));
    const qint64 beta = add(QStringLiteral("Beta"), QStringLiteral("beta's"));
    show();
    const QString betaStored = field(beta, "Info").asText();

    // Opened and left unchanged: nothing is written.
    QString shown;
    onDialog([&](frmNewSafe& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit data in the Hoardbox..."));
        EXPECT_FALSE(d.chkMultiple->isVisible());
        EXPECT_EQ(d.cboWhat->currentText(), QStringLiteral("Alpha"));
        shown = d.txtData->Text();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    const QString alphaStored = field(alpha, "Info").asText();
    doubleClick(alpha);
    EXPECT_EQ(shown.remove(QLatin1Char('\r')), QStringLiteral("one\ntwo"));
    EXPECT_EQ(field(alpha, "Info").asText(), alphaStored);

    // Changed while another entry got selected: the opened one is written.
    onDialog([&](frmNewSafe& d) {
        type(d.txtData, QStringLiteral("three"));
        list()->SetSelectedItem(itemOf(beta));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    doubleClick(alpha);
    EXPECT_EQ(details(alpha), QStringLiteral("three"));
    EXPECT_EQ(field(beta, "Info").asText(), betaStored);

    // Changed, but the entry went to the bin meanwhile (in another copy):
    // what was typed reaches the entry, which comes back out of the bin, and
    // no other entry.
    onDialog([&](frmNewSafe& d) {
        database().execute(QStringLiteral("UPDATE HBox SET PendingDelete = 1 WHERE EntryID = ?"), {alpha});
        gHoardbox->GetData();
        type(d.txtData, QStringLiteral("four"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    doubleClick(alpha);
    EXPECT_EQ(details(alpha), QStringLiteral("four"));
    EXPECT_EQ(field(alpha, "PendingDelete").toLong(), 0);
    EXPECT_EQ(field(beta, "Info").asText(), betaStored);
    EXPECT_EQ(dialogsShown(), 3);

    // Changed and cancelled, then another entry opened and OK'd untouched.
    onDialog([&](frmNewSafe& d) {
        type(d.txtData, QStringLiteral("never"));
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    doubleClick(beta);
    onDialog([&](frmNewSafe& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); });
    doubleClick(beta);
    EXPECT_EQ(field(beta, "Info").asText(), betaStored);
}

// The search window's way in: the entry of that key opens for editing; a
// key not listed (in the bin, another account's) opens nothing.
TEST_F(SafePanelTest, NavigateToOpensOnlyAListedEntry)
{
    add(QStringLiteral("First"), QStringLiteral("1st"));
    const qint64 wanted = add(QStringLiteral("Wanted"), QStringLiteral("the one"));
    const qint64 binned = add(QStringLiteral("Binned"), QStringLiteral("gone"));
    database().execute(QStringLiteral("UPDATE HBox SET PendingDelete = 1 WHERE EntryID = ?"), {binned});
    const qint64 foreign = addRaw(QStringLiteral("Bob's"), db::Value(), other);
    show();
    QString shown;
    onDialog([&](frmNewSafe& d) {
        shown = d.cboWhat->currentText() + QLatin1Char('=') + d.txtData->Text();
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    // A key not in the list opens nothing and leaves nothing selected.
    for (qint64 key : {binned, foreign}) {
        click(wanted);
        ASSERT_NE(list()->SelectedItem(), nullptr);
        gHoardbox->NavigateTo(static_cast<long>(key));
        EXPECT_EQ(list()->SelectedItem(), nullptr) << key;
    }
    EXPECT_EQ(dialogsShown(), 0);
    gHoardbox->NavigateTo(static_cast<long>(wanted));
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(shown, QStringLiteral("Wanted=the one"));
    EXPECT_EQ(list()->SelectedItem()->Tag(), QString::number(wanted));
}

// An entry whose details cannot be read is never opened or written over;
// copy and Save As leave its details out and say so; it can still be
// deleted. While the key is closed no new entry is taken.
TEST_F(SafePanelTest, UnreadableEntriesAreLeftAsTheyAre)
{
    const qint64 good = add(QStringLiteral("Good"), QStringLiteral("readable"));
    QString tampered = SafeKey::Seal(static_cast<qint32>(user), QStringLiteral("hidden")).asText();
    tampered[8] = tampered[8] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const qint64 bad = addRaw(QStringLiteral("Bad"), db::Value(tampered));
    show();

    doubleClick(bad);
    EXPECT_EQ(dialogsShown(), 0);
    EXPECT_TRUE(messages().contains(QLatin1String("cannot be read"))) << messages().toStdString();
    EXPECT_TRUE(messages().contains(QLatin1String("left as it is")));
    EXPECT_EQ(field(bad, "Info").asText(), tampered);

    hook_.messages.clear();
    click(good);
    click(bad, Qt::ControlModifier);
    clickTool("mnuCopy");
    const QString copied = clipboardText();
    EXPECT_TRUE(copied.contains(QLatin1String("Name: Good\r\nDetails: readable\r\n\r\n")));
    EXPECT_TRUE(copied.contains(QLatin1String("Name: Bad\r\nDetails: \r\n\r\n")));
    EXPECT_TRUE(messages().contains(QLatin1String("details of one entry cannot be read and were left out")));
    EXPECT_FALSE(messages().contains(QLatin1String("hidden")));

    // Printing takes the readable details only, and says so too.
    hook_.messages.clear();
    const std::optional<ListPanel::PrintRows> printed = gHoardbox->PrintOutputArray(true);
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->size(), 2u);
    for (const auto& row : *printed) {
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(row[3].isNull(), row[0].asText() == QLatin1String("Bad")) << row[0].asText().toStdString();
    }
    EXPECT_EQ(gHoardbox->PrintHeadersArray(), (QStringList{QStringLiteral("Caption"), QStringLiteral("Date Created"),
                                                            QStringLiteral("Date Updated"), QStringLiteral("Info")}));
    EXPECT_TRUE(messages().contains(QLatin1String("left out")));

    hook_.answers = {ui::vbYes};
    clickTool("mnuDelete");
    EXPECT_TRUE(field(bad, "PendingDelete").toBool());
    EXPECT_EQ(field(bad, "Info").asText(), tampered);

    // Locked: no dialog and no pasted entry.
    SafeKey::Wipe();
    hook_.messages.clear();
    clickTool("mnuNew");
    QGuiApplication::clipboard()->setText(QStringLiteral("some pasted text"));
    clickTool("mnuPaste");
    EXPECT_EQ(dialogsShown(), 0);
    EXPECT_TRUE(messages().contains(QLatin1String("locked")));
    EXPECT_EQ(captions(), QStringList());
    const QString log = readFile(QStringLiteral("error.log"));
    for (const char* secret : {"readable", "hidden", "some pasted text"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

// A copy carries the password-manager mark and leaves the clipboard after
// its delay, at the lock and at log-out; anything copied since stays.
TEST_F(SafePanelTest, CopiesLeaveTheClipboardButNewerContentStays)
{
    // Long enough that a busy machine's pause does not pass for it.
    clsClipboard::SecretLifetimeMs = 2000;
    const qint64 entry = add(QStringLiteral("Wifi"), QStringLiteral("router pw"));
    show();
    const auto copy = [&] {
        click(entry);
        clickTool("mnuCopy");
        ASSERT_TRUE(clipboardText().contains(QLatin1String("router pw")));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    };

    copy();
    QTest::qWait(60);
    EXPECT_FALSE(clipboardText().isEmpty()) << "not before its time";
    QTRY_VERIFY_WITH_TIMEOUT(clipboardText().isEmpty(), 30000);

    copy();
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    QTest::qWait(2500);
    EXPECT_EQ(clipboardText(), QStringLiteral("the user's own text"));

    clsClipboard::SecretLifetimeMs = 30000;
    copy();
    main->LockNow();
    EXPECT_TRUE(clipboardText().isEmpty());

    ASSERT_TRUE(ui::loadedInstance<frmHidden>());
    ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(0);
    ASSERT_FALSE(ui::loadedInstance<frmHidden>());

    copy();
    clsLogout().DoLogout();
    EXPECT_TRUE(clipboardText().isEmpty());
}

// Save As writes a file only its owner may read, also over a file that was
// open to others.
TEST_F(SafePanelTest, SaveAsWritesAnOwnerOnlyFile)
{
    add(QStringLiteral("Safe"), QStringLiteral("10-20-30"));
    show();
    const QString target = path(QStringLiteral("safe.txt"));
    {
        QFile open(target);
        ASSERT_TRUE(open.open(QIODevice::WriteOnly));
        open.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    }
    click(lastEntry());
    hook_.fileAnswers = {ui::FileDialogAnswer{target, 1}};
    clickTool("mnuSaveAs");
    EXPECT_TRUE(readFile(QStringLiteral("safe.txt")).contains("Details: 10-20-30"));
    EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A Save As that cannot be written (files may not grow, the folder takes no
// new file) says so and leaves the folder as it was: no new file, and an
// existing one with its old bytes and permissions.
TEST_F(SafePanelTest, AFailedSaveAsLeavesNothingBehind)
{
    add(QStringLiteral("Safe"), QStringLiteral("10-20-30"));
    show();
    const QString folder = temp_.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/safe.txt");
    const auto openMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther;
    const auto filesThere = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); };

    enum class Fault { FileSizeLimit, FolderTakesNoFile };
    const struct {
        const char* name;
        Fault fault;
        bool existing;
    } cases[] = {
        {"file-size limit, new file", Fault::FileSizeLimit, false},
        {"file-size limit, existing file", Fault::FileSizeLimit, true},
        {"unwritable folder, new file", Fault::FolderTakesNoFile, false},
        {"unwritable folder, existing file", Fault::FolderTakesNoFile, true},
    };
    for (const auto& c : cases) {
        QFile::remove(target);
        if (c.existing) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly)) << c.name;
            old.write("old");
            old.close();
            ASSERT_TRUE(old.setPermissions(openMode)) << c.name;
        }
        hook_.messages.clear();
        click(lastEntry());
        hook_.fileAnswers = {ui::FileDialogAnswer{target, 1}};

        // As root, permissions do not stop a write: the folder is made
        // immutable instead.
        const auto chattr = [&](const char* flag) {
            return std::system(("chattr " + QByteArray(flag) + " '" + QFile::encodeName(folder) + "'").constData());
        };
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fault == Fault::FolderTakesNoFile) {
            ASSERT_EQ(chattr("+i"), 0) << c.name;
        } else {
            rlimit small = saved;
            small.rlim_cur = 8;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        clickTool("mnuSaveAs");
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        if (c.fault == Fault::FolderTakesNoFile) {
            ASSERT_EQ(chattr("-i"), 0) << c.name;
        }

        EXPECT_TRUE(messages().contains(QStringLiteral("could not be saved"))) << c.name << messages().toStdString();
        if (c.existing) {
            EXPECT_EQ(filesThere(), QStringList{QStringLiteral("safe.txt")}) << c.name;
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(old.readAll(), QByteArray("old")) << c.name;
            EXPECT_EQ(QFile::permissions(target) & 0x7077, openMode & 0x7077) << c.name;
        } else {
            EXPECT_TRUE(filesThere().isEmpty()) << c.name << filesThere().join(QLatin1Char(' ')).toStdString();
        }
    }
}

// Pasted text makes one entry of its first 25 and 255 characters; pasting
// copied entries duplicates them with their dates; a tool name is matched
// with its case.
TEST_F(SafePanelTest, PastesMakeOneEntryOrDuplicateCopiedEntries)
{
    show();
    EXPECT_FALSE(gHoardbox->DataPresent());
    EXPECT_FALSE(main->abSafe->FindTool(QStringLiteral("mnuDelete"))->Enabled());
    EXPECT_FALSE(main->abSafe->FindTool(QStringLiteral("mnuProperties"))->Enabled());
    QString text;
    for (int i = 0; i < 300; ++i) text += QChar(QLatin1Char('a' + i % 26));
    QGuiApplication::clipboard()->setText(text);
    clickTool("mnuPaste");
    ASSERT_EQ(captions(), QStringList{text.left(25)});
    const qint64 pasted = lastEntry();
    EXPECT_EQ(details(pasted), text.left(255));

    gHoardbox->DoNewFromCopyDrop(QStringList{QStringLiteral("first"), QStringLiteral("second")});
    EXPECT_EQ(details(lastEntry()), QStringLiteral("first\r\n\r\nsecond\r\n\r\n"));
    EXPECT_EQ(captions().size(), 2);

    database().execute(QStringLiteral("UPDATE HBox SET DateCreated = ? WHERE EntryID = ?"),
                       {QDateTime(QDate(2025, 3, 3), QTime()), pasted});
    gHoardbox->GetData();
    click(pasted);
    clickTool("mnuCopy");
    clickTool("mnuPaste");
    ASSERT_EQ(captions().size(), 3);
    EXPECT_EQ(details(lastEntry()), text.left(255));
    EXPECT_EQ(field(lastEntry(), "DateCreated").toDateTime().date(), QDate(2025, 3, 3));

    gHoardbox->ToolClick(QStringLiteral("MNUNEW"));
    EXPECT_EQ(dialogsShown(), 0);
    ASSERT_FALSE(hook_.messages.empty());
    EXPECT_EQ(hook_.messages.back().prompt, QStringLiteral("MNUNEW"));
}

// The kinds offered: the generic ones at their places, the others named
// by us, each ending in the word its place asks for.
TEST(SafePresetKinds, KeepPlaceAndLastWord)
{
    const QStringList& kinds = frmNewSafe::SafePresetKinds();
    ASSERT_EQ(kinds.size(), 20);
    const struct {
        int place;
        const char* kind;
    } generic[] = {{1, "ATM Password"},          {2, "Network Login"},          {3, "BIOS Password"},
                   {5, "Luggage Combination"},   {6, "ISP Login"},              {8, "Home Security System Password"},
                   {9, "Voice Mail Password"},   {11, "Car-door Keycode"},      {13, "Padlock Combination"}};
    for (const auto& g : generic) EXPECT_EQ(kinds.at(g.place - 1), QString::fromLatin1(g.kind)) << g.place;
    const struct {
        int place;
        const char* last;
    } named[] = {{4, "Password"}, {7, "Login"},  {10, "Login"}, {12, "Login"}, {14, "Password"}, {15, "Password"},
                 {16, "Login"},   {17, "Login"}, {18, "Login"}, {19, "Login"}, {20, "Login"}};
    for (const auto& n : named) {
        EXPECT_TRUE(kinds.at(n.place - 1).endsWith(QLatin1Char(' ') + QString::fromLatin1(n.last))) << n.place;
        EXPECT_EQ(kinds.count(kinds.at(n.place - 1)), 1) << n.place;
    }
}

} // namespace
