#pragma once
// The painted panel with record identification and a hover effect: the base of the panel grid and
// its bands.

#include "TqvBasePanel.h"

class TqvCustomPanel : public TqvBasePanel
{
    Q_OBJECT

public:
    explicit TqvCustomPanel(QWidget *parent = nullptr);

    // Identifier of the record the panel shows, and the name of the field that supplies it.
    QString DataRecordGuid;
    QString GuidField;
    bool UsesGuid = false;
    // Free text by which screens recognise a panel.
    QString HookString;

    // Hover on and off (child labels forward the mouse with these). The panel does not repaint
    // itself here; bands do.
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    // Run the panel's click or double click as if the user did (labels with DoParentClick and
    // DoParentDBLClick use them).
    void DoClick() { Click(); }
    void DoDBLClick() { DblClick(); }

protected:
    // The hover replaces the standard enter and leave handling: no OnMouseEnter, OnMouseLeave
    // or OnMouseMove is raised.
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(Qt::KeyboardModifiers shift, QPoint pos) override;
};
