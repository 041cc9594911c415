#include "panels/clsGoals.h"

#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"

void clsGoals::MyInitialize() { GetData(); }

void clsGoals::GetData()
{
    if (lvwGoal) lvwGoal->ListItems().Clear();
}

bool clsGoals::DataPresent() const { return lvwGoal && lvwGoal->ListItems().Count() > 0; }

void clsGoals::NavigateTo(long) {}
