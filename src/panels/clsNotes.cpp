#include "panels/clsNotes.h"

#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"

void clsNotes::MyInitialize() { GetData(); }

void clsNotes::GetData()
{
    if (lvwNotes) lvwNotes->ListItems().Clear();
}

bool clsNotes::DataPresent() const { return lvwNotes && lvwNotes->ListItems().Count() > 0; }

void clsNotes::NavigateTo(long) {}
