#include "panels/clsFreeForm.h"

#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"

void clsFreeForm::MyInitialize() { ReOpenTree(); }

void clsFreeForm::ReOpenTree()
{
    if (tvwFreeForm) tvwFreeForm->Nodes().Clear();
    if (rtfEdit) rtfEdit->Clear();
}

void clsFreeForm::NavigateTo(long) {}

QString clsFreeForm::OutputText() const { return rtfEdit ? rtfEdit->TextRTF() : QString(); }
