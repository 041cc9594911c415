#pragma once

#include "core/ErrorInfo.h"
#include "core/modDeclarationsText.h"
#include "panels/ListPanel.h"
#include "panels/clsGoals.h"
#include "panels/clsNotes.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <functional>
#include <memory>

// A list panel with recording hooks: new and properties count, the own
// tools are a list of keys, new rows come from a function.
class RecordingPanel : public ListPanel {
public:
    using ListPanel::ListPanel;

    int news = 0;
    QStringList propsOpened;  // the selected tag each time properties opened
    QStringList ownKeys;
    QStringList ownClicked;
    // An own tool whose action fails.
    QString failingKey;
    std::function<bool(db::Recordset&, const QString&)> makeRow;

protected:
    void DoNew() override { ++news; }
    void DoProps() override
    {
        ui::ListItem* item = List() ? List()->SelectedItem() : nullptr;
        propsOpened << (item ? item->Tag() : QString());
    }
    bool OwnTool(const QString& key) override
    {
        if (!failingKey.isEmpty() && key == failingKey) throw NumberedError(5, QStringLiteral("Invalid call"));
        if (!ownKeys.contains(key)) return false;
        ownClicked << key;
        return true;
    }
    bool NewRow(db::Recordset& rows, const QString& text) override { return makeRow && makeRow(rows, text); }
};

// What a test needs of one kind of panel: its description, its bar in the
// main window, and how to put a row of the account in its table.
struct PanelKind {
    const char* name;
    std::function<ListPanelDescription()> describe;
    std::function<ui::CommandBar*(frmContainer&)> bar;
    // Adds a row named `name` for `user`; returns its key.
    std::function<qint64(long user, const QString& name, bool pending)> addRow;
    // The field the name is stored in.
    QString nameField;
    // The icon of a row added by addRow.
    QString icon;
    std::function<bool(db::Recordset&, const QString&, long user)> makeRow;
};

// The sticky notes' own description.
inline ListPanelDescription notesLike() { return clsNotes::ListDescription(); }

// The goals' own description.
inline ListPanelDescription goalsLike() { return clsGoals::ListDescription(); }

inline std::vector<PanelKind> panelKinds()
{
    auto db = [] { return gDBC->Database(); };
    return {
        {"notes", notesLike, [](frmContainer& m) { return m.abNotes; },
         [db](long user, const QString& name, bool pending) {
             db()->execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, BackColor, DateCreated, "
                                          "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, NULL, ?)"),
                           {user, name, name + QStringLiteral(" text"), 12648447, QDate(2026, 2, 3), pending});
             return db()->lastInsertId();
         },
         QStringLiteral("Caption"), QStringLiteral("note"),
         [](db::Recordset& r, const QString& text, long user) {
             if (text.isEmpty()) return false;
             r.Fields(QStringLiteral("UserID")) = user;
             r.Fields(QStringLiteral("NoteEntry")) = text;
             r.Fields(QStringLiteral("Caption")) = text.left(25);
             return true;
         }},
        {"goals", goalsLike, [](frmContainer& m) { return m.abGoals; },
         [db](long user, const QString& name, bool pending) {
             db()->execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                          "DateCreated, DateUpdated, PendingDelete) VALUES (?, ?, ?, NULL, 2, ?, "
                                          "NULL, ?)"),
                           {user, name, name + QStringLiteral(" text"), QDate(2026, 2, 3), pending});
             return db()->lastInsertId();
         },
         QStringLiteral("GoalName"), QStringLiteral("started"),
         [](db::Recordset& r, const QString& text, long user) {
             if (text.isEmpty()) return false;
             r.Fields(QStringLiteral("UserID")) = user;
             r.Fields(QStringLiteral("GoalName")) = text.left(25);
             r.Fields(QStringLiteral("Status")) = 1;
             return true;
         }},
    };
}

// The main window with a second account, and a shown list of the panel's
// own beside the main window's bar of the panel.
class ListPanelTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        other = addAccount({QStringLiteral("bob")});
        for (const char* bar : {"notes.tb", "goals.tb"}) {
            ui::CommandBar* target = QString::fromLatin1(bar) == QLatin1String("notes.tb") ? main->abNotes
                                                                                             : main->abGoals;
            target->LoadLayout(gUserOptions->ToolbarPath() + QString::fromLatin1(bar));
            target->RecalcLayout();
        }
        main->pnlWelcome->resize(640, 400);
        gUserOptions->ConfirmDeletes(true);
    }

    void TearDown() override
    {
        panel.reset();
        list.reset();
        MainWindowFixture::TearDown();
    }

    // A panel of that kind on a fresh list (named as the main window's).
    RecordingPanel& open(const PanelKind& kind, bool initialize = true)
    {
        panel.reset();
        list = std::make_unique<ui::ListView>();
        // Each kind has a stored layout of its own.
        list->SetName(QStringLiteral("lvw") + QString::fromLatin1(kind.name));
        list->resize(600, 300);
        list->show();
        panel = std::make_unique<RecordingPanel>(kind.describe());
        const long account = user;
        auto make = kind.makeRow;
        panel->makeRow = [make, account](db::Recordset& r, const QString& text) { return make(r, text, account); };
        panel->Attach(list.get(), kind.bar(*main));
        if (initialize) panel->MyInitialize();
        return *panel;
    }

    ui::CommandBarTool* tool(const PanelKind& kind, const char* name) const
    {
        return kind.bar(*main)->FindTool(QString::fromLatin1(name));
    }

    QWidget* viewport() const { return list->ActivePane()->viewport(); }
    QPoint rowPoint(int index) const
    {
        QAbstractItemView* pane = list->ActivePane();
        return pane->visualRect(pane->model()->index(index - 1, 0)).center();
    }
    int indexOfText(const QString& text) const
    {
        for (int i = 1; i <= list->ListItems().Count(); ++i)
            if (list->ListItems().Item(i)->Text() == text) return i;
        return 0;
    }
    QStringList itemTexts() const
    {
        QStringList texts;
        for (int i = 1; i <= list->ListItems().Count(); ++i) texts << list->ListItems().Item(i)->Text();
        return texts;
    }
    QString rowValue(const PanelKind& kind, const QString& field, qint64 key) const
    {
        const ListPanelDescription d = kind.describe();
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, d.table, d.keyColumn), {key})
            .asText();
    }
    qint64 countRows(const PanelKind& kind, long account, const QString& condition = QStringLiteral("1 = 1")) const
    {
        const ListPanelDescription d = kind.describe();
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ? AND %2").arg(d.table, condition),
                     {account})
            .toLong();
    }

    long other = 0;
    std::unique_ptr<ui::ListView> list;
    std::unique_ptr<RecordingPanel> panel;
};
