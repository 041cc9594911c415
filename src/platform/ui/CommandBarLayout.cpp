/*
 * Turns a command bar into JSON text and back. Writing walks the bar's tools and then its bands,
 * leaving out many settings that have their default value; reading checks the format mark and
 * version, then adds the tools and after them the bands. The two directions must agree on key
 * names, kind words and defaults. Text that breaks the format is refused with ControlError 321,
 * and what was added before the throw stays in the bar for the caller to clear.
 */
#include "platform/ui/CommandBarLayout.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/ControlError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ui {

namespace {

const QString kFormat = QStringLiteral("quillory command bar");
constexpr int kVersion = 1;

QString kindText(CommandBarBand::Kind kind)
{
    switch (kind) {
    case CommandBarBand::Kind::MenuBar: return QStringLiteral("menubar");
    case CommandBarBand::Kind::ToolBar: return QStringLiteral("toolbar");
    case CommandBarBand::Kind::Popup: break;
    }
    return QStringLiteral("popup");
}

// Marked as never returning so that the checks below need no code after a call: readBand, for one,
// has no kind to go on with when the word is unknown.
[[noreturn]] void notALayout(const QString& why)
{
    throw ControlError(321, QStringLiteral("Invalid file format: %1").arg(why));
}

// Name, id and caption are written even when empty or 0. Any other setting left out here must be
// one that readTool fills in with the same value: an enabled, visible tool gets neither key, and
// the reader takes true for both.
QJsonObject toolObject(const CommandBarTool& tool)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), tool.Name());
    o.insert(QStringLiteral("id"), tool.Id());
    o.insert(QStringLiteral("caption"), tool.Caption());
    auto text = [&o](const char* key, const QString& value) {
        if (!value.isEmpty()) o.insert(QLatin1String(key), value);
    };
    text("toolTip", tool.ToolTipText());
    text("description", tool.Description());
    text("category", tool.Category());
    text("icon", tool.IconName());
    text("tag", tool.TagText());
    text("shortcut", tool.Shortcut());
    text("subBand", tool.SubBand());
    if (tool.BeginGroup()) o.insert(QStringLiteral("beginGroup"), true);
    if (!tool.Enabled()) o.insert(QStringLiteral("enabled"), false);
    if (tool.Checked()) o.insert(QStringLiteral("checked"), true);
    if (!tool.Visible()) o.insert(QStringLiteral("visible"), false);
    if (tool.IsCombo()) {
        QJsonObject combo;
        combo.insert(QStringLiteral("style"),
                     tool.Style() == CommandBarTool::ComboStyle::ListOnly ? QStringLiteral("list") : QStringLiteral("edit"));
        // A width of 0 or less is left out and reads back as 0.
        if (tool.ComboWidth() > 0) combo.insert(QStringLiteral("width"), tool.ComboWidth());
        combo.insert(QStringLiteral("items"), QJsonArray::fromStringList(tool.List()));
        if (!tool.Text().isEmpty()) combo.insert(QStringLiteral("text"), tool.Text());
        o.insert(QStringLiteral("combo"), combo);
    }
    return o;
}

// A missing key gives an empty text, which is how the texts the writer left out come back; a value
// of another type, such as a number, is refused.
QString textOf(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isString()) notALayout(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return v.toString();
}

// The fallback stands in for a missing key only; a 0, a 1 or a "true" in quotes is refused, not
// converted.
bool flagOf(const QJsonObject& o, const char* key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) notALayout(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    return v.toBool();
}

void readTool(CommandBar& bar, const QJsonObject& o)
{
    const QString name = textOf(o, "name");
    if (name.isEmpty()) notALayout(QStringLiteral("a tool without a name"));
    if (bar.FindTool(name)) notALayout(QStringLiteral("two tools named %1").arg(name));
    // An id that is missing or not a whole number becomes 0; unlike the texts and flags, it raises
    // no error.
    CommandBarTool* tool = bar.AddTool(name, o.value(QStringLiteral("id")).toInt());
    tool->SetCaption(textOf(o, "caption"));
    tool->SetToolTipText(textOf(o, "toolTip"));
    tool->SetDescription(textOf(o, "description"));
    tool->SetCategory(textOf(o, "category"));
    tool->SetIconName(textOf(o, "icon"));
    tool->SetTagText(textOf(o, "tag"));
    tool->SetShortcut(textOf(o, "shortcut"));
    tool->SetSubBand(textOf(o, "subBand"));
    tool->SetBeginGroup(flagOf(o, "beginGroup", false));
    tool->SetEnabled(flagOf(o, "enabled", true));
    tool->SetChecked(flagOf(o, "checked", false));
    tool->SetVisible(flagOf(o, "visible", true));
    const QJsonValue comboValue = o.value(QStringLiteral("combo"));
    if (comboValue.isUndefined()) return;
    if (!comboValue.isObject()) notALayout(QStringLiteral("the combo of %1").arg(name));
    const QJsonObject combo = comboValue.toObject();
    const QString style = textOf(combo, "style");
    if (style != QLatin1String("list") && style != QLatin1String("edit")) {
        notALayout(QStringLiteral("the combo style of %1").arg(name));
    }
    tool->MakeCombo(style == QLatin1String("list") ? CommandBarTool::ComboStyle::ListOnly
                                                   : CommandBarTool::ComboStyle::Editable);
    tool->SetComboWidth(combo.value(QStringLiteral("width")).toInt());
    QStringList items;
    // Entries that are not texts become empty items rather than errors; a missing list gives no
    // items.
    for (const QJsonValue item : combo.value(QStringLiteral("items")).toArray()) items << item.toString();
    tool->SetList(items);
    // SetText is not used here because it throws ControlError 383 for a list-only combo whose text
    // is not among its items, such as a saved "11" with the items 10 and 12.
    tool->storeUserText(textOf(combo, "text"));
}

void readBand(CommandBar& bar, const QJsonObject& o)
{
    const QString name = textOf(o, "name");
    if (name.isEmpty()) notALayout(QStringLiteral("a band without a name"));
    if (bar.FindBand(name)) notALayout(QStringLiteral("two bands named %1").arg(name));
    const QString kind = textOf(o, "kind");
    CommandBarBand::Kind bandKind;
    if (kind == QLatin1String("menubar")) bandKind = CommandBarBand::Kind::MenuBar;
    else if (kind == QLatin1String("toolbar")) bandKind = CommandBarBand::Kind::ToolBar;
    else if (kind == QLatin1String("popup")) bandKind = CommandBarBand::Kind::Popup;
    else notALayout(QStringLiteral("the kind of band %1").arg(name));
    CommandBarBand* band = bar.AddBand(name, bandKind);
    band->SetCaption(textOf(o, "caption"));
    for (const QJsonValue entry : o.value(QStringLiteral("tools")).toArray()) {
        QString tool;
        int value = 0;
        bool shown = true;
        // An entry is either the tool's name alone, for a shown place with number 0, or an object:
        // {"tool": "Bold", "value": 3, "hidden": true} gives value 3 and shown false.
        if (entry.isString()) {
            tool = entry.toString();
        } else if (entry.isObject()) {
            tool = textOf(entry.toObject(), "tool");
            value = entry.toObject().value(QStringLiteral("value")).toInt();
            shown = !flagOf(entry.toObject(), "hidden", false);
        }
        if (!bar.FindTool(tool)) notALayout(QStringLiteral("band %1 shows an unknown tool %2").arg(name, tool));
        // The place gets the name as the tool itself spells it, not as the entry does.
        band->AddPlace(bar.FindTool(tool)->Name(), value, shown);
    }
}

} // namespace

// Tools and bands are fetched by 1-based index, so the arrays keep the bar's order and reading
// them back adds everything in that order again.
QByteArray writeBarLayout(const CommandBar& bar)
{
    QJsonArray tools;
    for (int i = 1; i <= bar.ToolCount(); ++i) tools.append(toolObject(*bar.Tool(i)));
    QJsonArray bands;
    for (int i = 1; i <= bar.BandCount(); ++i) {
        const CommandBarBand& band = *bar.Band(i);
        QJsonObject o;
        o.insert(QStringLiteral("name"), band.Name());
        o.insert(QStringLiteral("kind"), kindText(band.BandKind()));
        if (!band.Caption().isEmpty()) o.insert(QStringLiteral("caption"), band.Caption());
        QJsonArray places;
        for (const auto& place : band.Places()) {
            if (place.value == 0 && place.shown) {
                places.append(place.tool);
            } else {
                QJsonObject p;
                p.insert(QStringLiteral("tool"), place.tool);
                if (place.value != 0) p.insert(QStringLiteral("value"), place.value);
                // The file says hidden where the place says shown, so a missing key means a shown
                // place.
                if (!place.shown) p.insert(QStringLiteral("hidden"), true);
                places.append(p);
            }
        }
        o.insert(QStringLiteral("tools"), places);
        bands.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("tools"), tools);
    root.insert(QStringLiteral("bands"), bands);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void readBarLayout(CommandBar& bar, const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (doc.isNull() || !doc.isObject()) notALayout(error.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat) notALayout(QStringLiteral("not a bar layout"));
    // Version 1 or lower passes, and a missing version counts as 0; only a higher number is
    // refused.
    if (root.value(QStringLiteral("version")).toInt() > kVersion) notALayout(QStringLiteral("a newer layout version"));
    // Tools go first, because readBand refuses a place whose tool the bar does not have yet.
    for (const QJsonValue tool : root.value(QStringLiteral("tools")).toArray()) {
        if (!tool.isObject()) notALayout(QStringLiteral("a tool is not an object"));
        readTool(bar, tool.toObject());
    }
    for (const QJsonValue band : root.value(QStringLiteral("bands")).toArray()) {
        if (!band.isObject()) notALayout(QStringLiteral("a band is not an object"));
        readBand(bar, band.toObject());
    }
}

} // namespace ui
