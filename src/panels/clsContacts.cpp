#include "panels/clsContacts.h"

#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"

void clsContacts::MyInitialize() { GetData(); }

void clsContacts::GetData()
{
    if (lvwContacts) lvwContacts->ListItems().Clear();
}

bool clsContacts::DataPresent() const { return lvwContacts && lvwContacts->ListItems().Count() > 0; }

void clsContacts::NavigateTo(long) {}
