/*
 * Writes styled runs, pictures, objects and paragraphs into a QTextDocument through one cursor.
 * Content goes into the current block first; paragraph() then formats that block and opens the
 * next, and finish() handles the last one, which has no paragraph() call after it. A builder
 * either fills a whole document, where it may also set the default font, or inserts into a host
 * document, whose own paragraph format is kept for the block where the insertion ends.
 */
#include "platform/rtf/DocumentBuilder.h"

#include "platform/rtf/Properties.h"

#include <QCryptographicHash>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>

namespace rtf {

namespace {

QTextListFormat::Style listStyle(ListKind kind)
{
    switch (kind) {
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
    }
}

} // namespace

DocumentBuilder::DocumentBuilder(const QTextCursor& cursor, bool wholeDocument)
    : cursor_(cursor), whole_(wholeDocument), hostFormat_(cursor.blockFormat())
{
    // Inserting through a cursor with a selection would replace the selected text.
    cursor_.clearSelection();
}

QTextCharFormat DocumentBuilder::charFormat(const CharacterStyle& style)
{
    QTextCharFormat f;
    QTextDocument& document = *cursor_.document();
    // Only the first default-family style of a whole document sets the document's font. This comes
    // before the family comparison below, so that this same run already counts as using the
    // default.
    if (style.defaultFamily && whole_ && !defaultFamilySet_) {
        // The text is shown, and written again, in the font it asks for by
        // name, whichever font the machine shows in its place.
        QFont font = document.defaultFont();
        font.setFamily(style.family);
        document.setDefaultFont(font);
        defaultFamilySet_ = true;
    }
    // A run in the default family carries no family of its own. It is named explicitly if the
    // document's default differs, as it can when inserting into a host.
    const bool ownFamily = !style.family.isEmpty() &&
                           !(style.defaultFamily && style.family == document.defaultFont().family());
    if (ownFamily) f.setFontFamilies(QStringList{style.family});
    if (style.points > 0) f.setFontPointSize(style.points);
    if (style.color.isValid()) f.setForeground(style.color);
    if (style.background.isValid()) f.setBackground(style.background);
    if (style.script == Script::Super) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (style.script == Script::Sub) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (style.bold) f.setFontWeight(QFont::Bold);
    if (style.italic) f.setFontItalic(true);
    if (style.underline) f.setFontUnderline(true);
    if (style.strike) f.setFontStrikeOut(true);
    if (style.protect) f.setProperty(kProtected, true);
    if (!style.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(style.href);
    }
    return f;
}

const QTextCharFormat& DocumentBuilder::cachedFormat(const CharacterStyle& style)
{
    // Consecutive runs in one style share a format. haveLast_ keeps a first style that equals the
    // initial lastStyle_ from getting a format that was never built. The returned reference holds
    // only until a call with another style.
    if (!haveLast_ || !(style == lastStyle_)) {
        lastStyle_ = style;
        lastFormat_ = charFormat(style);
        haveLast_ = true;
    }
    return lastFormat_;
}

void DocumentBuilder::text(const QString& run, const CharacterStyle& style)
{
    cursor_.insertText(run, cachedFormat(style));
}

void DocumentBuilder::embedded(const Embedded& item, const CharacterStyle& style)
{
    QTextImageFormat f;
    // Merging the run's format lets an image keep its link, protection and other character
    // properties.
    f.merge(cachedFormat(style));
    QString name;
    switch (item.kind) {
    case Embedded::Png:
    case Embedded::Jpeg: {
        // The name comes from the picture's bytes, so the same picture inserted twice shares one
        // resource.
        name = QLatin1String(kPictureScheme) + QLatin1Char(':')
             + QString::fromLatin1(QCryptographicHash::hash(item.data, QCryptographicHash::Sha1).toHex().left(20));
        if (QTextDocument* doc = cursor_.document()) doc->addResource(QTextDocument::ImageResource, QUrl(name), item.data);
        break;
    }
    case Embedded::OtherPicture:
        name = QLatin1String(kKeptPictureName);
        break;
    case Embedded::Object: {
        // An object without a label shows its class in the name, while both original values are
        // stored as properties. Percent-encoding turns "My file" into "My%20file".
        const QString shown = item.label.isEmpty() ? item.objectClass : item.label;
        name = QLatin1String(kObjectScheme) + QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(shown));
        f.setProperty(kObjectLabel, item.label);
        f.setProperty(kObjectClass, item.objectClass);
        break;
    }
    }
    f.setName(name);
    if (item.widthTwips > 0) f.setWidth(item.widthTwips / kTwipsPerUnit);
    if (item.heightTwips > 0) f.setHeight(item.heightTwips / kTwipsPerUnit);
    // The raw group stays with the image, also for pictures that all share the one kept-picture
    // name.
    f.setProperty(kRawGroup, item.raw);
    cursor_.insertImage(f);
}

void DocumentBuilder::applyParagraph(const ParagraphStyle& style)
{
    QTextBlockFormat f;
    switch (style.align) {
    case 1: f.setAlignment(Qt::AlignRight); break;
    case 2: f.setAlignment(Qt::AlignHCenter); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    if (style.leftTwips != 0) f.setLeftMargin(style.leftTwips / kTwipsPerUnit);
    if (style.rightTwips != 0) f.setRightMargin(style.rightTwips / kTwipsPerUnit);
    if (style.firstTwips != 0) f.setTextIndent(style.firstTwips / kTwipsPerUnit);
    // This replaces the block's whole format, list membership included, so it must come before the
    // block joins a list.
    cursor_.setBlockFormat(f);
    if (style.list == ListKind::None) return;
    const QTextBlock block = cursor_.block();
    const QTextBlock previous = block.previous();
    // Numbering continues only from a directly preceding block of the same list and kind. Decimal,
    // decimal, plain, decimal gives 1, 2, no number, then 1 again.
    if (list_ && listKind_ == style.list && previous.isValid() && previous.textList() == list_) {
        list_->add(block);
    } else {
        QTextListFormat lf;
        lf.setStyle(listStyle(style.list));
        lf.setIndent(1);
        list_ = cursor_.createList(lf);
        listKind_ = style.list;
    }
}

void DocumentBuilder::paragraph(const ParagraphStyle& style)
{
    applyParagraph(style);
    // The new block starts with a blank or host format, so the margins and alignment just applied
    // do not carry over.
    cursor_.insertBlock(whole_ ? QTextBlockFormat() : hostFormat_);
}

void DocumentBuilder::finish(const ParagraphStyle& style)
{
    // When inserting, the last block keeps the host's format, because it may also hold the host
    // text that followed the cursor.
    if (whole_) applyParagraph(style);
}

} // namespace rtf
