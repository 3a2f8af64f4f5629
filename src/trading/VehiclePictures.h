#pragma once
// Our own drawings for the vehicle screens: where a VIN is found on a vehicle, the map of the
// countries of origin, brand and model pictures, the "back" picture.

#include <QPixmap>
#include <QWidget>

class QPainter;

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

// Paints a car seen from the left into the rectangle (our own drawing, used by the VIN help and
// the model tiles).
void PaintCarSide(QPainter &painter, const QRectF &area, const QColor &body);

// A world map in an equirectangular projection with the catalogue's 14 countries of origin as
// markers; a click on a marker reports its country. Every marker shows its country as its hint.
class OriginMap : public QWidget
{
    Q_OBJECT
public:
    explicit OriginMap(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {620, 330}; }
    // Where the marker of a country is drawn (widget coordinates); null point for an unknown one.
    QPointF MarkerAt(const QString &country) const;
    // Where each country's name is written: beside its marker where there is room, otherwise in a
    // column over the sea joined to its marker by a line. No name covers another or a marker.
    struct Label
    {
        QString country;
        QRectF rect;
        bool joined = false; // written away from its marker, with a line to it
    };
    QList<Label> Labels() const;
    static QStringList Countries();

signals:
    void originClicked(const QString &country);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString CountryAt(const QPointF &point) const;
    QFont LabelFont() const;
    QPointF Project(double longitude, double latitude) const;
};

// A square badge with a name's first character on a colour of its own: the picture of a brand,
// and of a country in the origin list.
QPixmap NameBadge(const QString &name, const QSize &size);
// A model's picture: a car on a light ground, coloured after the model's name.
QPixmap ModelPicture(const QString &name, const QSize &size);
// The "back" picture: a round button with an arrow to the left.
QPixmap BackPicture(int size);
