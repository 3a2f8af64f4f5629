#pragma once
// A number box: decimal text with "." and no grouping, at most the given number of decimals, an
// optional minus sign. Its value is read as a currency amount; an empty box reads as 0.

#include "platform/remote/RemoteTypes.h"

#include <QLineEdit>

class NumberBox : public QLineEdit
{
    Q_OBJECT
public:
    // decimals 0 makes a whole-number box.
    explicit NumberBox(int decimals, QWidget *parent = nullptr);

    Currency currency() const;
    double value() const { return currency().toDouble(); }
    // Shows the amount as it is (up to 4 decimals, no trailing zeros).
    void setCurrency(Currency value);
    // Whole numbers (decimals 0); an empty box reads as 0.
    qint64 integer() const;
    void setInteger(qint64 value);
};
