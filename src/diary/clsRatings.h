#pragma once

#include <QString>
#include <Qt>
#include <memory>
#include <optional>

class QComboBox;

namespace db {
class Recordset;
}

// The account's day ratings with their colours.
// One program-wide instance lives from start-up to shutdown.
class clsRatings {
public:
    // The rows of a rating combo carry the rating's ID and its colour in these
    // roles; their text is the description.
    static constexpr int kIDRole = Qt::UserRole;
    static constexpr int kColorRole = Qt::UserRole + 1;
    // The colour of a rating whose colour was never chosen: the window
    // background's system colour.
    static constexpr qint32 kNoColorChosen = static_cast<qint32>(0x80000005u);

    clsRatings();
    ~clsRatings();
    clsRatings(const clsRatings&) = delete;
    clsRatings& operator=(const clsRatings&) = delete;

    // True from the first add, edit or delete of the run on.
    bool IsDirty() const { return dirty_; }
    void IsDirty(bool dirty) { dirty_ = dirty; }

    // Renames and recolours the rating described exactly (without regard to
    // case) by `oldDescription`. A failure, a rating not found too, reaches
    // the caller.
    void ChangeRating(const QString& oldDescription, const QString& newDescription, qint32 colorCode);
    // As ChangeRating, but a failure is shown to the user.
    void EditRating(const QString& oldDescription, const QString& newDescription, qint32 colorCode);
    // Deletes the rating described exactly (without regard to case) for good.
    void DeleteEntry(const QString& description);
    // Adds a rating without a chosen colour; a failure reaches the caller,
    // with nothing added.
    void AddEntries(const QString& description);
    // The account's ratings, freshly read; the set stays this object's.
    db::Recordset* GetRatingsRS();
    // The rating of a new day: the second of the account's ratings in the
    // order they were added; 0 when there are fewer than two or they were
    // never read.
    long DefaultRatingID();
    // The description of a rating; "" for an ID that names none.
    QString TranslateRatingID(long id);
    // Refills a rating combo with one row per rating, in the order they were
    // added, and selects the rating `selectValue` when given (nothing
    // selected otherwise).
    void UpdateCombo(QComboBox& combo, std::optional<long> selectValue = std::nullopt);

private:
    void RequeryData();
    // The set, or a failure when it could not be read.
    db::Recordset& Ratings();

    std::unique_ptr<db::Recordset> ratings_;
    bool dirty_ = false;
};
