#include "panels/clsHoardbox.h"

#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"

void clsHoardbox::MyInitialize() { GetData(); }

void clsHoardbox::GetData()
{
    if (lvwSafe) lvwSafe->ListItems().Clear();
}

bool clsHoardbox::DataPresent() const { return lvwSafe && lvwSafe->ListItems().Count() > 0; }

void clsHoardbox::NavigateTo(long) {}
