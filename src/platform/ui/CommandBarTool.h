#pragma once

#include <QString>
#include <QStringList>

namespace ui {

class CommandBar;

// One tool of a command bar: a menu item, a tool button or a combo. A tool
// exists once per bar and may be shown in several bands; its state (caption,
// check mark, enabled …) is shared by every place it is shown.
class CommandBarTool {
public:
    enum class Kind { Button, Combo };
    enum class ComboStyle { Editable, ListOnly };

    CommandBarTool(CommandBar* bar, const QString& name, int id) : bar_(bar), name_(name), id_(id) {}
    CommandBarTool(const CommandBarTool&) = delete;
    CommandBarTool& operator=(const CommandBarTool&) = delete;

    // The key by which the program finds the tool.
    QString Name() const { return name_; }
    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString ToolTipText() const { return toolTip_; }
    void SetToolTipText(const QString& text);
    // The longer text shown in the status bar while the pointer is on the tool.
    QString Description() const { return description_; }
    void SetDescription(const QString& text) { description_ = text; }
    QString Category() const { return category_; }
    void SetCategory(const QString& category) { category_ = category; }
    // A desktop theme icon name ("document-save"), or "swatch:#rrggbb" for a
    // colour sample; empty for none.
    QString IconName() const { return iconName_; }
    void SetIconName(const QString& name);
    // A second text that travels with the tool to its click.
    QString TagText() const { return tag_; }
    void SetTagText(const QString& text) { tag_ = text; }
    // A separator line is drawn before a tool that begins a group.
    bool BeginGroup() const { return beginGroup_; }
    void SetBeginGroup(bool begins);
    // The shortcut in portable form ("Ctrl+S", "F7").
    QString Shortcut() const { return shortcut_; }
    void SetShortcut(const QString& keys);
    // The band that opens from this tool (a menu title or a drop-down button).
    QString SubBand() const { return subBand_; }
    void SetSubBand(const QString& bandName);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    Kind ToolKind() const { return kind_; }
    bool IsCombo() const { return kind_ == Kind::Combo; }
    // Makes the tool a combo of the given style (its list starts empty).
    void MakeCombo(ComboStyle style);
    ComboStyle Style() const { return comboStyle_; }
    int ComboWidth() const { return comboWidth_; }
    void SetComboWidth(int twipsWidth);

    // The combo's list.
    QStringList List() const { return items_; }
    int ListCount() const { return static_cast<int>(items_.size()); }
    void AddItem(const QString& item);
    void ClearItems();
    void SetList(const QStringList& items);
    // The combo's text. A list-only combo accepts only a text of its list (or
    // the empty text) and refuses any other with ControlError 383.
    QString Text() const { return text_; }
    void SetText(const QString& text);

    // Used by the bar: the text the user typed or chose (stored without checks
    // and without events).
    void storeUserText(const QString& text) { text_ = text; }

private:
    void changed();

    CommandBar* bar_;
    QString name_;
    int id_;
    QString caption_, toolTip_, description_, category_, iconName_, tag_, shortcut_, subBand_;
    bool beginGroup_ = false, enabled_ = true, checked_ = false, visible_ = true;
    Kind kind_ = Kind::Button;
    ComboStyle comboStyle_ = ComboStyle::Editable;
    int comboWidth_ = 0;
    QStringList items_;
    QString text_;
};

} // namespace ui
