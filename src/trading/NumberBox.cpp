#include "NumberBox.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

NumberBox::NumberBox(int decimals, QWidget *parent)
    : QLineEdit(parent)
{
    // Up to 10 whole digits keep every amount far inside the currency's range.
    const QString pattern = decimals > 0 ? u"-?\\d{0,10}(\\.\\d{0,%1})?"_s.arg(decimals) : u"-?\\d{0,10}"_s;
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits only: no input method composes into this box.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

Currency NumberBox::currency() const
{
    QString digits = text().trimmed();
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return Currency::fromString(digits).value_or(Currency());
}

void NumberBox::setCurrency(Currency value)
{
    setText(value.toString());
}

qint64 NumberBox::integer() const
{
    return currency().units() / Currency::Scale;
}

void NumberBox::setInteger(qint64 value)
{
    setText(QString::number(value));
}
