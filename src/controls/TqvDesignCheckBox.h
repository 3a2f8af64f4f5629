#pragma once
// A tri-state tick box on the PNG speed button: not set (blue disc), ticked (green tick) or
// crossed (red cross). Clicks alternate tick and cross. Used by the designer panel and, on its
// own, as a confirmation mark.

#include "DesignControls.h"
#include "TQvSpeedButton.h"

class TqvDesignCheckBox : public TQvSpeedButton, public DesignCtl
{
    Q_OBJECT
public:
    enum : int { NotSet = 0, Ticked = 1, Crossed = 2 };

    explicit TqvDesignCheckBox(QWidget *parent = nullptr);

    int Check() const { return m_check; }
    // 0, 1 and 2 show their picture; any other number is only stored.
    void SetCheck(int check);

    // The 16 x 16 picture of a state (null for a number without one).
    static QImage CheckImage(int check);

    QWidget *widget() override { return this; }
    int CtlType() const override { return CtlCheckBox; }
    QString value() const override { return QString::number(m_check); }
    // A value that is no whole number shows "not set".
    void setValue(const QString &text) override;
    QString layoutCaption() const override { return Caption(); }

protected:
    void Click() override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_check = NotSet;
};
