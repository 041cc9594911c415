#include "panels/clsLists.h"

#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"

void clsLists::MyInitialize()
{
    if (lvwLists) lvwLists->ListItems().Clear();
    if (rtfEdit) rtfEdit->Clear();
}

bool clsLists::DataPresent() const { return lvwLists && lvwLists->ListItems().Count() > 0; }

void clsLists::NavigateTo(long) {}

QString clsLists::OutputText() const { return rtfEdit ? rtfEdit->TextRTF() : QString(); }
