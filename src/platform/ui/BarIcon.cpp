/*
 * Turns an icon name into a QIcon by trying sources in turn: a colour swatch, the desktop theme,
 * the theme under substitute names, a picture painted here, and last a lettered tile. The painted
 * sources share one helper that renders them at three sizes. Two tables, built on first use, steer
 * the choice: one maps names to substitutes, the other maps names to drawing functions. Those
 * functions lay out their shapes on a 16-unit grid and scale it to the size asked for.
 */
#include "platform/ui/BarIcon.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <functional>

namespace ui {

namespace {

// Pixel sizes rendered for a painted icon; QIcon picks among them when it is shown.
constexpr int kSizes[] = {16, 24, 32};

// Other names of an icon, in the freedesktop naming or the older names
// that themes such as Tango still carry, tried in order when the theme has
// no icon by the name asked for.
const QHash<QString, QStringList>& alternatives()
{
    // Substitutes are not followed further: barIcon tries just the list under the name asked for.
    // That is why "document-close" lists "process-stop" itself although "window-close" also leads
    // there.
    static const QHash<QString, QStringList> names = {
        {QStringLiteral("document-save-all"), {QStringLiteral("document-save")}},
        {QStringLiteral("document-close"), {QStringLiteral("window-close"), QStringLiteral("process-stop")}},
        {QStringLiteral("window-close"), {QStringLiteral("process-stop")}},
        {QStringLiteral("go-jump-today"), {QStringLiteral("go-jump")}},
        {QStringLiteral("edit-rename"), {QStringLiteral("accessories-text-editor")}},
        {QStringLiteral("insert-image"), {QStringLiteral("image-x-generic")}},
        {QStringLiteral("insert-link"), {QStringLiteral("internet-web-browser")}},
        {QStringLiteral("insert-object"), {QStringLiteral("list-add")}},
        {QStringLiteral("insert-text"), {QStringLiteral("accessories-character-map")}},
        {QStringLiteral("changes-prevent"), {QStringLiteral("system-lock-screen")}},
        {QStringLiteral("security-high"), {QStringLiteral("system-lock-screen")}},
        {QStringLiteral("document-revert"), {QStringLiteral("edit-undo")}},
        {QStringLiteral("document-send"), {QStringLiteral("mail-forward")}},
        {QStringLiteral("application-exit"), {QStringLiteral("system-log-out")}},
        {QStringLiteral("help-contents"), {QStringLiteral("help-browser")}},
        {QStringLiteral("help-faq"), {QStringLiteral("help-browser")}},
        {QStringLiteral("help-about"), {QStringLiteral("dialog-information")}},
        {QStringLiteral("user-info"), {QStringLiteral("x-office-address-book")}},
    };
    return names;
}

QPixmap blank(int size)
{
    // A new QPixmap has undefined contents, so it must be filled before anything is painted on
    // part of it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap swatch(const QColor& color, int size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(color);
    // The one-pixel outline adds a pixel to the width and height given. At size 16 this is
    // drawRect(2, 2, 11, 11), which covers pixels 2 to 13 and leaves a margin of two on each side.
    painter.drawRect(2, 2, size - 5, size - 5);
    return pixmap;
}

const QColor kInk(64, 64, 64);

// The views of a list: rows of a small picture and a line of text (`columns`
// side by side), or large pictures in a grid, or rows with column rules.
void drawListView(QPainter& p, int size, const QString& name)
{
    // One grid unit in pixels: 1 at size 16, 1.5 at 24 and 2 at 32. Coordinates below are in these
    // units.
    const double u = size / 16.0;
    p.setPen(Qt::NoPen);
    if (name == QLatin1String("view-list-icons")) {
        p.setBrush(QColor(52, 101, 164));
        // Squares of 5 units start at 2 and 9, so the grid ends at 14 and keeps a margin of 2 all
        // round.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) p.drawRect(QRectF((2 + 7 * col) * u, (2 + 7 * row) * u, 5 * u, 5 * u));
        return;
    }
    // Names other than the compact one get a single column; the details view adds its rule at the
    // end.
    const int columns = name == QLatin1String("view-list-compact") ? 2 : 1;
    const double width = 14.0 / columns;
    for (int col = 0; col < columns; ++col)
        for (int row = 0; row < 4; ++row) {
            const double x = (1 + width * col) * u;
            const double y = (1.5 + 3.5 * row) * u;
            p.setBrush(QColor(52, 101, 164));
            p.drawRect(QRectF(x, y, 2.5 * u, 2.5 * u));
            p.setBrush(kInk);
            // The line of text takes what its column leaves: 14 - 5 = 9 units with one column, 7 -
            // 5 = 2 with two. In the compact view the first line thus runs from 4.5 to 6.5, clear
            // of the second column at 8.
            p.drawRect(QRectF(x + 3.5 * u, y + 0.75 * u, (width - 5) * u, 1 * u));
        }
    if (name == QLatin1String("view-list-details")) {
        p.setBrush(kInk);
        p.drawRect(QRectF(9.5 * u, 1 * u, 0.75 * u, 14 * u));
    }
}

// A bulleted list: a dot before each of three lines.
void drawBullets(QPainter& p, int size)
{
    const double u = size / 16.0;
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        // Dot centres lie at 3, 8 and 13 units. The line beside each is 1.5 units tall and starts
        // 0.75 above the centre, which lines it up with the dot.
        const double y = (3 + 5 * row) * u;
        p.setBrush(kInk);
        p.drawEllipse(QPointF(2.5 * u, y), 1.5 * u, 1.5 * u);
        p.drawRect(QRectF(6 * u, y - 0.75 * u, 9 * u, 1.5 * u));
    }
}

// A letter over a bar of colour: the text's colour, or the colour behind it.
void drawColouredLetter(QPainter& p, int size, bool background)
{
    const double u = size / 16.0;
    const QRectF bar(1 * u, 12 * u, 14 * u, 3.5 * u);
    const QRectF letter(0, 0, size, 12 * u);
    // The yellow field goes down first because the letter and the bar are painted over it.
    if (background) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(252, 233, 79));
        p.drawRect(QRectF(1 * u, 1 * u, 14 * u, 14.5 * u));
    }
    QFont font = p.font();
    font.setBold(true);
    // Pixel sizes are whole numbers, hence the rounding: at size 24, 11 * 1.5 = 16.5 becomes 17.
    font.setPixelSize(qRound(11 * u));
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(letter, Qt::AlignCenter, QStringLiteral("A"));
    // The letter needed a pen; without this the bar would get an outline in the ink colour.
    p.setPen(Qt::NoPen);
    p.setBrush(background ? QColor(196, 160, 0) : QColor(204, 0, 0));
    p.drawRect(bar);
}

// Four colours to choose from.
void drawPalette(QPainter& p, int size)
{
    const double u = size / 16.0;
    const QColor colours[] = {QColor(204, 0, 0), QColor(78, 154, 6), QColor(52, 101, 164), QColor(237, 212, 0)};
    p.setPen(QColor(96, 96, 96));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        // i % 2 gives the column and i / 2 the row, so colour 3 sits at 8.5, 8.5 and ends at 14.5
        // units.
        p.drawRect(QRectF((1.5 + 7 * (i % 2)) * u, (1.5 + 7 * (i / 2)) * u, 6 * u, 6 * u));
    }
}

using Drawing = std::function<void(QPainter&, int)>;

// The pictures drawn here for commands that icon themes often lack.
const QHash<QString, Drawing>& drawings()
{
    // The lambda runs once, on the first call, and the table stays constant after that. barIcon
    // relies on this when it keeps an iterator into it.
    static const QHash<QString, Drawing> drawn = [] {
        QHash<QString, Drawing> d = {
            {QStringLiteral("format-list-unordered"), drawBullets},
            {QStringLiteral("format-text-color"), [](QPainter& p, int size) { drawColouredLetter(p, size, false); }},
            {QStringLiteral("format-fill-color"), [](QPainter& p, int size) { drawColouredLetter(p, size, true); }},
            {QStringLiteral("color-picker"), drawPalette},
        };
        for (const char* view : {"view-list-icons", "view-list-compact", "view-list-text", "view-list-details"}) {
            const QString name = QString::fromLatin1(view);
            // The name is captured by value since the stored function outlives the loop.
            // drawListView needs it to tell the four views apart.
            d.insert(name, [name](QPainter& p, int size) { drawListView(p, size, name); });
        }
        return d;
    }();
    return drawn;
}

QPixmap tile(const QString& iconName, const QString& caption, int size)
{
    // The tile's colour follows the icon name, so one name always looks the same.
    const uint hue = qHash(iconName) % 360;
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(static_cast<int>(hue), 120, 190));
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    QString letter;
    for (const QChar c : caption) {
        // Leading punctuation is skipped, so "&Replace" gives "R". A caption without letters or
        // digits leaves the tile plain.
        if (c.isLetterOrNumber()) {
            letter = c.toUpper();
            break;
        }
    }
    if (!letter.isEmpty()) {
        QFont font = painter.font();
        font.setBold(true);
        // Whole-number arithmetic gives letters of 10, 15 and 20 pixels for the three sizes.
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    }
    return pixmap;
}

// Calls the picture function before returning and does not keep it, so callers may pass lambdas
// that capture their locals by reference.
QIcon drawnIcon(const std::function<QPixmap(int)>& picture)
{
    QIcon icon;
    for (const int size : kSizes) icon.addPixmap(picture(size));
    return icon;
}

} // namespace

QIcon barIcon(const QString& iconName, const QString& caption)
{
    // No name means no icon: the result is a null QIcon, not a tile.
    if (iconName.isEmpty()) return {};
    if (iconName.startsWith(QLatin1String("swatch:"))) {
        // 7 is the length of "swatch:". Text that QColor cannot read gives a black swatch.
        const QColor color(iconName.mid(7));
        return drawnIcon([&](int size) { return swatch(color.isValid() ? color : QColor(Qt::black), size); });
    }
    if (QIcon::hasThemeIcon(iconName)) return QIcon::fromTheme(iconName);
    // A name without an entry yields an empty list, and the search moves on to the painted
    // pictures.
    for (const QString& other : alternatives().value(iconName))
        if (QIcon::hasThemeIcon(other)) return QIcon::fromTheme(other);
    const auto drawing = drawings().constFind(iconName);
    if (drawing != drawings().constEnd())
        return drawnIcon([&](int size) {
            QPixmap pixmap = blank(size);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.value()(painter, size);
            return pixmap;
        });
    return drawnIcon([&](int size) { return tile(iconName, caption, size); });
}

} // namespace ui
