// Every editor that saves a row of the account, with the database's write
// lock held by another connection past the wait (another copy's long write):
// the save fails, the user's text stays on screen, in the dialog still open
// (or shown again) or in the list, and the user is told that another copy
// is writing; once the lock is let go, the same save stores it. The same for
// the rows made by a paste or a drop (the list shows no new item), a
// template's rename (the list keeps the stored name) and the options' back
// colour (the swatch shows the colour stored).
#include "accounts/SafeKey.h"
#include "editor/clsTextStyles.h"
#include "exchange/frmTemplates.h"
#include "mainwindow/clsClipboard.h"
#include "panels/frmContact.h"
#include "panels/frmNewCustom.h"
#include "panels/frmNewGoal.h"
#include "panels/frmNewSafe.h"
#include "panels/frmNotes.h"
#include "periphery/frmOptions.h"
#include "platform/os/Clock.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"
#include "support/BarButtons.h"
#include "support/DialogTyping.h"
#include "support/RowEditorsFixture.h"
#include "support/SideBarDrops.h"
#include "support/WriteLockHeld.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

const QString& kPassword = kRowEditorsPassword;
// What the user types in each editor.
const QString kTyped = QStringLiteral("Zed");
// The back colour the user chooses in the options.
const qint32 kChosenColor = ui::rgb(0x12, 0x34, 0x56);

enum class Editor {
    NoteProperties,
    NewNote,
    ContactProperties,
    NewContact,
    NewContacts, // several in a row, the dialog kept open between them
    ContactCustomField,
    SafeEntry,
    NewSafeEntry,
    GoalProperties,
    NewGoal,
    GoalStateFromTheBar,
    Template,
    RecycleBinRestore,
    PasteNewNotes,    // a note copied and pasted in the list (Ctrl+C, Ctrl+V): a copy of it
    DropOnNotes,      // a goal dragged onto the side bar's Sticky Notes: a note made of it
    TemplateRename,   // F2 on a template in the Template Manager
    OptionsBackColor, // the options' default back colour, stored as soon as it is chosen
};

struct Case {
    Editor editor;
    const char* name;
};

const Case kEveryEditor[] = {
    {Editor::NoteProperties, "NoteProperties"},
    {Editor::NewNote, "NewNote"},
    {Editor::ContactProperties, "ContactProperties"},
    {Editor::NewContact, "NewContact"},
    {Editor::NewContacts, "NewContactsInARow"},
    {Editor::ContactCustomField, "ContactCustomField"},
    {Editor::SafeEntry, "SafeEntry"},
    {Editor::NewSafeEntry, "NewSafeEntry"},
    {Editor::GoalProperties, "GoalProperties"},
    {Editor::NewGoal, "NewGoal"},
    {Editor::GoalStateFromTheBar, "GoalStateFromTheBar"},
    {Editor::Template, "Template"},
    {Editor::RecycleBinRestore, "RecycleBinRestore"},
    {Editor::PasteNewNotes, "PasteNewNotes"},
    {Editor::DropOnNotes, "DropOnNotes"},
    {Editor::TemplateRename, "TemplateRename"},
    {Editor::OptionsBackColor, "OptionsBackColor"},
};

// A dialog as the user works it.
struct Dialog {
    QString form;
    // Types kTyped where the user would.
    std::function<void(ui::Form&)> type;
    // What the user presses to save: OK, Save, or the note window's close box.
    std::function<void(ui::Form&)> save;
    // What the dialog shows of what was typed.
    std::function<QString(ui::Form&)> shown;
    // Closes a dialog that stays open after a save (several new contacts in
    // a row, the template manager), or gives up what it holds.
    std::function<void(ui::Form&)> close;
};

class SaveOutcomeTest : public RowEditorsFixture, public testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        lock_.reset();
        RowEditorsFixture::TearDown();
        gClipboard.reset();
    }
    QString scalar(const QString& sql) { return database().scalar(sql, {user}).asText(); }

    // The rows the editors open: each stored long ago, its text "one".
    void seed()
    {
        db::Database& base = database();
        base.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, BackColor, DateCreated, "
                                    "PendingDelete) VALUES (?, 'one', ?, 12648447, '2026-01-05 00:00:00', 0)"),
                     {user, richText(QStringLiteral("one"))});
        base.execute(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, PhoneHome, Description, CleanText, "
                                    "DateCreated, PendingDelete) VALUES (?, 'Ann', 'one', '', '', "
                                    "'2026-01-05 00:00:00', 0)"),
                     {user});
        base.execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, PendingDelete) "
                                    "VALUES (?, 'Bank', ?, '2026-01-05 00:00:00', 0)"),
                     {user, SafeKey::Seal(static_cast<qint32>(user), QStringLiteral("one"))});
        base.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                    "DateCreated, PendingDelete) VALUES (?, 'Run', 'one', '2026-07-01 00:00:00', 1, "
                                    "'2026-01-05 00:00:00', 0)"),
                     {user});
        base.execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                    "PendingDelete) VALUES (?, 'Letter', ?, ?, 0)"),
                     {user, richText(QStringLiteral("one")), ui::kSystemWindow});
        // Two notes in the recycle bin, for the bin's restore.
        for (const char* caption : {"binned", "kept"})
            base.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, BackColor, DateCreated, "
                                        "PendingDelete, DateDelete) VALUES (?, ?, '', 12648447, "
                                        "'2026-01-05 00:00:00', 1, '2026-03-04 10:20:00')"),
                         {user, QString::fromLatin1(caption)});
    }

    // What the account's rows hold of what the editor saves.
    QString stored(Editor editor)
    {
        switch (editor) {
        case Editor::NoteProperties:
            return rtf::plainText(scalar(QStringLiteral("SELECT NoteEntry FROM NOTES WHERE UserID = ? AND "
                                                        "Caption LIKE 'one%'"))
                                      .toUtf8())
                .trimmed();
        case Editor::NewNote:
            return scalar(QStringLiteral("SELECT group_concat(Caption, '|') FROM NOTES WHERE UserID = ? AND "
                                         "PendingDelete = 0"));
        case Editor::ContactProperties:
            return scalar(QStringLiteral("SELECT PhoneHome FROM CONTACTS WHERE UserID = ?"));
        case Editor::NewContact:
        case Editor::NewContacts:
            return scalar(QStringLiteral("SELECT group_concat(FullName, '|') FROM CONTACTS WHERE UserID = ?"));
        case Editor::ContactCustomField:
            return scalar(QStringLiteral("SELECT CustomFields FROM CONTACTS WHERE UserID = ?"));
        case Editor::SafeEntry:
            return SafeKey::Read(static_cast<qint32>(user),
                                 database().scalar(QStringLiteral("SELECT Info FROM HBox WHERE UserID = ?"), {user}))
                .text;
        case Editor::NewSafeEntry:
            return scalar(QStringLiteral("SELECT group_concat(Caption, '|') FROM HBox WHERE UserID = ?"));
        case Editor::GoalProperties:
            return scalar(QStringLiteral("SELECT Description FROM GOAL_MANAGER WHERE UserID = ?"));
        case Editor::NewGoal:
            return scalar(QStringLiteral("SELECT group_concat(GoalName, '|') FROM GOAL_MANAGER WHERE UserID = ?"));
        case Editor::GoalStateFromTheBar:
            return scalar(QStringLiteral("SELECT Status FROM GOAL_MANAGER WHERE UserID = ?"));
        case Editor::Template:
            return rtf::plainText(
                       scalar(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE UserID = ?")).toUtf8())
                .trimmed();
        case Editor::RecycleBinRestore:
            return scalar(QStringLiteral("SELECT group_concat(Caption || ':' || PendingDelete, '|') FROM NOTES "
                                         "WHERE UserID = ? AND Caption IN ('binned', 'kept')"));
        case Editor::PasteNewNotes:
        case Editor::DropOnNotes:
            return scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES WHERE UserID = ? AND PendingDelete = 0"));
        case Editor::TemplateRename:
            return scalar(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES WHERE UserID = ?"));
        case Editor::OptionsBackColor:
            return scalar(QStringLiteral("SELECT DefaultBackColor FROM OPTIONS WHERE UserID = ?"));
        }
        return {};
    }
    // ... once the editor's save went through.
    static QString storedAfter(Editor editor)
    {
        switch (editor) {
        case Editor::NoteProperties:
        case Editor::ContactProperties:
        case Editor::SafeEntry:
        case Editor::GoalProperties:
        case Editor::Template: return QStringLiteral("one") + kTyped;
        case Editor::NewNote:
        case Editor::NewGoal:
            return (editor == Editor::NewNote ? QStringLiteral("one|") : QStringLiteral("Run|")) + kTyped;
        case Editor::NewContact:
        case Editor::NewContacts: return QStringLiteral("Ann|") + kTyped;
        case Editor::ContactCustomField: return kTyped + QStringLiteral("|x\r\n");
        case Editor::NewSafeEntry: return QStringLiteral("Bank|") + kTyped;
        case Editor::GoalStateFromTheBar: return QStringLiteral("3");
        case Editor::RecycleBinRestore: return QStringLiteral("binned:0|kept:1");
        case Editor::PasteNewNotes:
        case Editor::DropOnNotes: return QStringLiteral("2");
        case Editor::TemplateRename: return QStringLiteral("Letter") + kTyped;
        case Editor::OptionsBackColor: return QString::number(kChosenColor);
        }
        return {};
    }

    // The panel the editor is opened from, as the user has it.
    void showPanel(Editor editor)
    {
        long panel = 0;
        ui::ListView* view = nullptr;
        switch (editor) {
        case Editor::NoteProperties:
        case Editor::NewNote:
        case Editor::PasteNewNotes: panel = 11, view = main->lvwNotes; break;
        case Editor::ContactProperties:
        case Editor::NewContact:
        case Editor::NewContacts:
        case Editor::ContactCustomField: panel = 12, view = main->lvwContacts; break;
        case Editor::SafeEntry:
        case Editor::NewSafeEntry: panel = 4, view = main->lvwSafe; break;
        case Editor::GoalProperties:
        case Editor::NewGoal:
        case Editor::GoalStateFromTheBar:
        case Editor::DropOnNotes: panel = 3, view = main->lvUse; break;
        case Editor::RecycleBinRestore:
            gRecycleBin->DisplayItems(true);
            panel = 10, view = main->lvwBin;
            break;
        case Editor::Template:
        case Editor::TemplateRename:
        case Editor::OptionsBackColor: return;
        }
        change(panel);
        view->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
        list_ = view;
    }

    QAbstractItemView* pane() const { return list_->ActivePane(); }
    QPoint pointOf(int index) const { return pane()->visualRect(pane()->model()->index(index - 1, 0)).center(); }
    // Clicks the list's first item, as the user selects it.
    void clickFirstItem()
    {
        ASSERT_GE(list_->ListItems().Count(), 1);
        QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, pointOf(1));
    }
    // Double-clicks the list's first item, as the user opens it.
    void openFirstItem()
    {
        clickFirstItem();
        QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, pointOf(1));
    }
    static void clickTool(ui::CommandBar* bar, const char* name)
    {
        QToolButton* button = barButton(bar, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void retype(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // The editor's dialog and how the user opens it.
    Dialog dialogOf(Editor editor)
    {
        const auto contact = [](const std::function<void(frmContact&)>& type,
                                const std::function<QString(frmContact&)>& shown) {
            return Dialog{QStringLiteral("frmContact"),
                          [type](ui::Form& f) { type(static_cast<frmContact&>(f)); },
                          [](ui::Form& f) { click(static_cast<frmContact&>(f).cmdAction[0]); },
                          [shown](ui::Form& f) { return shown(static_cast<frmContact&>(f)); },
                          [](ui::Form& f) { click(static_cast<frmContact&>(f).cmdAction[1]); }};
        };
        const auto notes = Dialog{QStringLiteral("frmNotes"),
                                  [](ui::Form& f) { typeAtEnd(static_cast<frmNotes&>(f).rtfNotes, kTyped); },
                                  [](ui::Form& f) { f.close(); },
                                  [](ui::Form& f) { return static_cast<frmNotes&>(f).rtfNotes->Text().trimmed(); },
                                  // Emptied and closed: the note is given up.
                                  [](ui::Form& f) {
                                      ui::RichTextBox* box = static_cast<frmNotes&>(f).rtfNotes;
                                      box->setFocus();
                                      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                                      QTest::keyClick(box, Qt::Key_Delete);
                                      f.close();
                                  }};
        const auto safe = [](const std::function<void(frmNewSafe&)>& type,
                             const std::function<QString(frmNewSafe&)>& shown) {
            return Dialog{QStringLiteral("frmNewSafe"),
                          [type](ui::Form& f) { type(static_cast<frmNewSafe&>(f)); },
                          [](ui::Form& f) { click(static_cast<frmNewSafe&>(f).cmdOK); },
                          [shown](ui::Form& f) { return shown(static_cast<frmNewSafe&>(f)); },
                          [](ui::Form& f) { click(static_cast<frmNewSafe&>(f).cmdCancel); }};
        };
        const auto goal = [](const std::function<void(frmNewGoal&)>& type,
                             const std::function<QString(frmNewGoal&)>& shown) {
            return Dialog{QStringLiteral("frmNewGoal"),
                          [type](ui::Form& f) { type(static_cast<frmNewGoal&>(f)); },
                          [](ui::Form& f) { click(static_cast<frmNewGoal&>(f).cmdOK); },
                          [shown](ui::Form& f) { return shown(static_cast<frmNewGoal&>(f)); },
                          [](ui::Form& f) { click(static_cast<frmNewGoal&>(f).cmdClose); }};
        };
        switch (editor) {
        case Editor::NoteProperties:
        case Editor::NewNote: return notes;
        case Editor::ContactProperties:
            return contact([](frmContact& d) { typeAtEnd(d.txtContact[2], kTyped); },
                           [](frmContact& d) { return d.BoxText(2); });
        case Editor::NewContact:
        case Editor::NewContacts:
            return contact(
                [editor](frmContact& d) {
                    if (editor == Editor::NewContacts) click(d.chkMultiple);
                    retype(d.txtContact[0], kTyped);
                },
                [](frmContact& d) { return d.BoxText(0); });
        case Editor::ContactCustomField:
            return contact(
                [this](frmContact& d) {
                    QTabBar* tabs = d.tabContacts->tabBar();
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
                    hook_.modalScripts[QStringLiteral("frmNewCustom")] = [](ui::Form& f) {
                        auto& item = static_cast<frmNewCustom&>(f);
                        activateDialog(item);
                        typeAtEnd(item.txtCaption, kTyped);
                        typeAtEnd(item.txtDescription, QStringLiteral("x"));
                        click(item.cmdOK);
                    };
                    clickTool(d.abCustomFields, "mnuNew");
                },
                [](frmContact& d) {
                    return d.lvwCustom->ListItems().Count() == 1 ? d.lvwCustom->ListItems().Item(1)->Text()
                                                                 : QString();
                });
        case Editor::SafeEntry:
            return safe([](frmNewSafe& d) { typeAtEnd(d.txtData, kTyped); },
                        [](frmNewSafe& d) { return d.txtData->Text().trimmed(); });
        case Editor::NewSafeEntry:
            return safe(
                [](frmNewSafe& d) {
                    typeAtEnd(d.cboWhat->lineEdit(), kTyped);
                    typeAtEnd(d.txtData, QStringLiteral("x"));
                },
                [](frmNewSafe& d) { return d.cboWhat->currentText(); });
        case Editor::GoalProperties:
            return goal([](frmNewGoal& d) { typeAtEnd(d.txtDescription, kTyped); },
                        [](frmNewGoal& d) { return d.txtDescription->Text().trimmed(); });
        case Editor::NewGoal:
            return goal(
                [](frmNewGoal& d) {
                    typeAtEnd(d.txtGoalName, kTyped);
                    typeAtEnd(d.txtDescription, QStringLiteral("x"));
                },
                [](frmNewGoal& d) { return d.txtGoalName->text(); });
        case Editor::Template:
            return Dialog{QStringLiteral("frmTemplates"),
                          [this](ui::Form& f) {
                              auto& manager = static_cast<frmTemplates&>(f);
                              list_ = manager.lvwTemplates;
                              openFirstItem();
                              typeAtEnd(manager.rtfEdit, kTyped);
                          },
                          [](ui::Form& f) { click(static_cast<frmTemplates&>(f).cmdAction[2]); },
                          [](ui::Form& f) { return static_cast<frmTemplates&>(f).rtfEdit->Text().trimmed(); },
                          [](ui::Form& f) { f.close(); }};
        default: break;
        }
        return {};
    }

    // What the user had when the first save had failed.
    struct Failed {
        bool open = false; // the dialog, open (still or again)
        QString shown;     // what it shows of what was typed
        QString stored;    // what the rows held meanwhile
        std::vector<ui::RecordingHook::Message> told;
    };

    // The user opens the editor, types and saves; `meanwhile` runs before
    // the save. Once the save failed, a held lock is let go and the user
    // saves again; else the user gives up.
    Failed editInDialog(Editor editor, const std::function<void()>& meanwhile = {})
    {
        const Dialog dialog = dialogOf(editor);
        Failed failed;
        int showings = 0;
        hook_.modalScripts[dialog.form] = [&](ui::Form& form) {
            activateDialog(form);
            if (++showings == 1) {
                dialog.type(form);
                if (meanwhile) meanwhile();
                dialog.save(form);
                // Closed: what was typed is gone, unless the dialog is shown
                // again with it.
                if (!form.IsModalShown()) return;
            }
            if (failed.open) return;
            failed = {true, dialog.shown(form), stored(editor), hook_.messages};
            if (lock_) {
                lock_->Release();
                dialog.save(form);
            }
            if (form.IsModalShown()) dialog.close(form);
        };
        switch (editor) {
        case Editor::NewNote: clickTool(main->abNotes, "mnuNew"); break;
        case Editor::NewContact:
        case Editor::NewContacts: clickTool(main->abContacts, "mnuNew"); break;
        case Editor::NewSafeEntry: clickTool(main->abSafe, "mnuNew"); break;
        case Editor::NewGoal: clickTool(main->abGoals, "mnuNew"); break;
        case Editor::Template: ui::defaultInstance<frmTemplates>().Show(ui::vbModal); break;
        default: openFirstItem(); break;
        }
        hook_.modalScripts.erase(dialog.form);
        hook_.modalScripts.erase(QStringLiteral("frmNewCustom"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return failed;
    }

    // The user's change made in the list with a tool of the panel's bar
    // while the lock is held; once it failed, the lock is let go and the
    // user clicks the tool again.
    Failed changeInList(Editor editor)
    {
        const bool bin = editor == Editor::RecycleBinRestore;
        const auto clickIt = [&] { clickTool(bin ? main->abBin : main->abGoals, bin ? "mnuRestore" : "mnuFinished"); };
        // In the bin, where every item starts checked, the user unchecks
        // "kept" (a click on it, the space bar) to restore "binned" alone.
        const auto checks = [&] {
            QStringList found;
            for (int i = 1; i <= list_->ListItems().Count(); ++i)
                found << list_->ListItems().Item(i)->Text() + (list_->ListItems().Item(i)->Checked() ? "+" : "-");
            found.sort();
            return found.join(QLatin1Char(' '));
        };
        if (bin) {
            EXPECT_EQ(checks(), QStringLiteral("binned+ kept+"));
            const int kept = list_->ListItems().Item(1)->Text() == QLatin1String("kept") ? 1 : 2;
            QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, pointOf(kept));
            QTest::keyClick(pane(), Qt::Key_Space);
            EXPECT_EQ(checks(), QStringLiteral("binned+ kept-"));
        } else {
            clickFirstItem();
        }
        clickIt();
        Failed failed;
        failed.open = true;
        // The list shows what the user chose: the bin's items as the user
        // checked them; the goal's stored state, never one not stored.
        failed.shown = bin ? checks() : list_->ListItems().Item(1)->Icon();
        failed.stored = stored(editor);
        failed.told = hook_.messages;
        lock_->Release();
        if (!bin) clickFirstItem();
        clickIt();
        return failed;
    }

    // The user makes new rows of copied or dragged items while the lock is
    // held; once that failed, the lock is let go and the user does it again.
    Failed addFromElsewhere(Editor editor)
    {
        ui::ListView* notes = main->lvwNotes;
        std::function<void()> add;
        if (editor == Editor::PasteNewNotes) {
            if (!gClipboard) gClipboard = std::make_unique<clsClipboard>();
            clickFirstItem();
            QTest::keyClick(pane(), Qt::Key_C, Qt::ControlModifier);
            add = [this] { QTest::keyClick(pane(), Qt::Key_V, Qt::ControlModifier); };
        } else {
            // The goal is chosen in its list and dragged onto the side bar,
            // laid out as the main window's start-up leaves it.
            ui::SideBar& bar = *main->lstOutlookBar;
            bar.resize(240, 600);
            add = [this, &bar] {
                showPanel(Editor::DropOnNotes);
                clickFirstItem();
                const std::unique_ptr<QMimeData> dragged(list_->DragData());
                const std::optional<QPointF> at = sideBarDrops::itemPoint(bar, QStringLiteral("NOTES"));
                ASSERT_TRUE(at.has_value());
                sideBarDrops::dragAndDrop(bar, *at, *dragged);
                ASSERT_EQ(gConductor->CurrentFunction(), 10) << "the drop shows the notes";
            };
        }
        add();
        Failed failed;
        failed.open = true;
        // The list shows what is stored: no new item.
        failed.shown = QString::number(notes->ListItems().Count());
        failed.stored = stored(editor);
        failed.told = hook_.messages;
        lock_->Release();
        add();
        EXPECT_EQ(notes->ListItems().Count(), 2);
        return failed;
    }

    // The user renames the template with F2 while the lock is held; once that
    // failed, the lock is let go and the user renames it again.
    Failed renameTemplate()
    {
        Failed failed;
        hook_.modalScripts[QStringLiteral("frmTemplates")] = [&](ui::Form& form) {
            auto& manager = static_cast<frmTemplates&>(form);
            activateDialog(manager);
            list_ = manager.lvwTemplates;
            const auto rename = [&] {
                clickFirstItem();
                QTest::keyClick(pane(), Qt::Key_F2);
                auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_NE(box, nullptr) << "F2 edits the name";
                QTest::keyClick(box, Qt::Key_End);
                QTest::keyClicks(box, kTyped);
                QTest::keyClick(box, Qt::Key_Return);
                QCoreApplication::processEvents();
            };
            rename();
            failed = {true, list_->ListItems().Item(1)->Text(), stored(Editor::TemplateRename), hook_.messages};
            lock_->Release();
            rename();
            EXPECT_EQ(list_->ListItems().Item(1)->Text(), QStringLiteral("Letter") + kTyped);
            manager.close();
        };
        ui::defaultInstance<frmTemplates>().Show(ui::vbModal);
        hook_.modalScripts.erase(QStringLiteral("frmTemplates"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return failed;
    }

    // The user chooses a back colour in the options while the lock is held;
    // once that failed, the lock is let go, the user chooses it again and
    // leaves with Cancel (which keeps it).
    Failed chooseBackColor()
    {
        Failed failed;
        hook_.colorAnswers = {kChosenColor, kChosenColor};
        hook_.modalScripts[QStringLiteral("frmOptions")] = [&](ui::Form& form) {
            auto& options = static_cast<frmOptions&>(form);
            activateDialog(options);
            QTabBar* tabs = options.tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QTest::mousePress(options.lblColors, Qt::LeftButton);
            // The swatch shows the colour in force, as its paint does.
            EXPECT_EQ(options.lblColors->palette().color(QPalette::Window), ui::oleColor(options.SwatchColor()));
            failed = {true, QString::number(options.SwatchColor()), stored(Editor::OptionsBackColor), hook_.messages};
            lock_->Release();
            QTest::mousePress(options.lblColors, Qt::LeftButton);
            EXPECT_EQ(options.SwatchColor(), kChosenColor);
            click(options.cmdCancel);
        };
        ui::defaultInstance<frmOptions>().Show(ui::vbModal);
        hook_.modalScripts.erase(QStringLiteral("frmOptions"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(hook_.colorAnswers.empty());
        return failed;
    }

    std::optional<WriteLockHeld> lock_;
    ui::ListView* list_ = nullptr;
};

TEST_P(SaveOutcomeTest, ABusyDatabaseKeepsTheTextOnScreenAndTellsWhy)
{
    const Editor editor = GetParam().editor;
    seed();
    showPanel(editor);
    const QString before = stored(editor);
    const qint32 colorBefore = static_cast<qint32>(gUserOptions->DefaultBackColor());
    hook_.messages.clear();
    lock_.emplace();

    Failed failed;
    switch (editor) {
    case Editor::GoalStateFromTheBar:
    case Editor::RecycleBinRestore: failed = changeInList(editor); break;
    case Editor::PasteNewNotes:
    case Editor::DropOnNotes: failed = addFromElsewhere(editor); break;
    case Editor::TemplateRename: failed = renameTemplate(); break;
    case Editor::OptionsBackColor: failed = chooseBackColor(); break;
    default: failed = editInDialog(editor); break;
    }

    ASSERT_TRUE(failed.open) << "the dialog closed after the failed save, and what was typed is gone";
    QString shown = kTyped;
    if (editor == Editor::NoteProperties || editor == Editor::ContactProperties || editor == Editor::SafeEntry ||
        editor == Editor::GoalProperties || editor == Editor::Template)
        shown = QStringLiteral("one") + kTyped;
    else if (editor == Editor::GoalStateFromTheBar)
        shown = QStringLiteral("not_started");
    else if (editor == Editor::RecycleBinRestore)
        shown = QStringLiteral("binned+ kept-");
    else if (editor == Editor::PasteNewNotes || editor == Editor::DropOnNotes)
        shown = QStringLiteral("1");
    else if (editor == Editor::TemplateRename)
        shown = QStringLiteral("Letter");
    else if (editor == Editor::OptionsBackColor)
        shown = QString::number(colorBefore);
    EXPECT_EQ(failed.shown, shown);
    EXPECT_EQ(failed.stored, before) << "nothing was written while the other connection wrote";
    ASSERT_EQ(failed.told.size(), 1u) << "the user is told once";
    EXPECT_TRUE(failed.told[0].prompt.contains(QStringLiteral("Another copy of Quillory is writing")))
        << failed.told[0].prompt.toStdString();

    // The same save again, with the database free: stored, and nothing more to tell.
    EXPECT_EQ(stored(editor), storedAfter(editor));
    EXPECT_EQ(hook_.messages.size(), 1u) << hook_.messages.back().prompt.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, SaveOutcomeTest, testing::ValuesIn(kEveryEditor),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The editors of a stored row, with the row given to another account while
// it is open here (a key the other copy's rows took): nothing is written over
// the other account's row, the dialog keeps what was typed, and the user is
// told why.
class SaveOutcomeRowGoneTest : public SaveOutcomeTest {};

TEST_P(SaveOutcomeRowGoneTest, ARowNoLongerThisAccountsKeepsTheTextOnScreenAndTellsWhy)
{
    const Editor editor = GetParam().editor;
    const long other = addAccount({QStringLiteral("bob")});
    seed();
    showPanel(editor);
    QString table;
    switch (editor) {
    case Editor::NoteProperties: table = QStringLiteral("NOTES"); break;
    case Editor::ContactProperties: table = QStringLiteral("CONTACTS"); break;
    case Editor::SafeEntry: table = QStringLiteral("HBox"); break;
    default: table = QStringLiteral("GOAL_MANAGER"); break;
    }
    const auto rows = [&] {
        return database().scalar(QStringLiteral("SELECT COUNT(*) || ' ' || COUNT(DateUpdated) FROM %1").arg(table)).asText();
    };
    const QString before = rows();
    hook_.messages.clear();

    const Failed failed = editInDialog(editor, [&] {
        database().execute(QStringLiteral("UPDATE %1 SET UserID = ? WHERE UserID = ? AND PendingDelete = 0").arg(table),
                           {other, user});
    });

    ASSERT_TRUE(failed.open) << "the dialog closed after the failed save, and what was typed is gone";
    EXPECT_EQ(failed.shown, QStringLiteral("one") + kTyped);
    ASSERT_EQ(failed.told.size(), 1u) << "the user is told once";
    EXPECT_TRUE(failed.told[0].prompt.contains(QStringLiteral("no longer this account's")))
        << failed.told[0].prompt.toStdString();
    EXPECT_EQ(rows(), before) << "no row was added or written";
}

const Case kStoredRowEditors[] = {
    {Editor::NoteProperties, "NoteProperties"},
    {Editor::ContactProperties, "ContactProperties"},
    {Editor::SafeEntry, "SafeEntry"},
    {Editor::GoalProperties, "GoalProperties"},
};

INSTANTIATE_TEST_SUITE_P(StoredRowEditors, SaveOutcomeRowGoneTest, testing::ValuesIn(kStoredRowEditors),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
