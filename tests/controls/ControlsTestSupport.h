#pragma once
// Helpers of the panel-control tests: pictures of widgets, small tables, simulated mouse hover.

#include "controls/QvColor.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

#include <memory>

namespace ControlsTest {

// The widget painted into an image at scale 1.
inline QImage grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// A table of text fields with the given rows.
inline std::unique_ptr<MemTable> textTable(const QStringList &fields, const QList<QStringList> &rows)
{
    auto table = std::make_unique<MemTable>();
    QList<MemField> definitions;
    for (const QString &name : fields)
        definitions.append(MemField{name, FieldType::Text, 40});
    table->defineFields(definitions);
    for (const QStringList &row : rows) {
        QVariantList values;
        for (const QString &value : row)
            values.append(value);
        table->appendRecord(values);
    }
    table->first();
    return table;
}

// Sends the enter and leave events the window system would send when the mouse crosses a widget.
inline void enter(QWidget *widget)
{
    const QPointF inside(1, 1);
    QEnterEvent event(inside, widget->mapTo(widget->window(), inside), widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

} // namespace ControlsTest
