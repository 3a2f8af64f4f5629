#pragma once
// Our own drawings for the vehicle screens: where a VIN is found on a vehicle.

#include <QWidget>

// A side view of a car with the places where its VIN is stamped or labelled, numbered as in the
// help text beside it.
class VinPlacesPicture : public QWidget
{
public:
    explicit VinPlacesPicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {300, 170}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
