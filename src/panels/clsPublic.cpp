#include "panels/clsPublic.h"

#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"

void clsPublic::MyInitialize() { RefreshData(); }

void clsPublic::RefreshData()
{
    if (lvwPublic) lvwPublic->ListItems().Clear();
    if (rtfPublic) rtfPublic->Clear();
}

bool clsPublic::DataPresent() const { return lvwPublic && lvwPublic->ListItems().Count() > 0; }

void clsPublic::NavigateTo(long) {}

QString clsPublic::OutputText() const { return rtfPublic ? rtfPublic->TextRTF() : QString(); }
