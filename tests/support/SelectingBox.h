#pragma once

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <type_traits>

// A box that selects all it holds as it takes the focus, however the focus
// comes (the program's boxes for secrets do).
template <class Box>
class SelectingBox : public Box {
public:
    using Box::Box;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        Box::focusInEvent(event);
        if constexpr (std::is_same_v<Box, QComboBox>)
            this->lineEdit()->selectAll();
        else
            this->selectAll();
    }
};
