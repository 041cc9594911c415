#include "panels/clsContact.h"

namespace {

// An empty stored date (never set, or set to the empty text) reads as Null.
QVariant nullWhenEmpty(const QVariant& stored)
{
    if (!stored.isValid()) return clsContact::Null();
    if (stored.metaType() == QMetaType::fromType<QString>() && stored.toString().isEmpty()) return clsContact::Null();
    return stored;
}

} // namespace

QVariant clsContact::Null() { return QVariant::fromValue(nullptr); }

bool clsContact::IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QVariant clsContact::Birthday() const { return nullWhenEmpty(birthday_); }

QVariant clsContact::Anniversary() const { return nullWhenEmpty(anniversary_); }
