#pragma once
// One column of a DataGrid: the field it shows, how its cells look and behave, and its footer.

#include <QColor>
#include <QIcon>
#include <QString>
#include <Qt>

#include <functional>

class MemRow;

enum class GridCellKind {
    Text,       // the field's text, or displayText
    CheckBox,   // a Boolean field the user ticks; a click toggles it and posts the row
    ImageCheck, // a Boolean field shown as a picture mark (true) or an empty frame (false); read-only
    TextButton, // a push button with buttonText in every row
};

enum class GridFooterKind {
    None,
    Text,  // footerText as it is
    Count, // number of visible rows; "#" in footerText is replaced by it
    Sum,   // sum of the field over the visible rows; "#" in footerText is replaced by it
};

struct DataGridColumn
{
    // How code and tests name the column; the field when left empty.
    QString name;
    QString field;
    // Header text; "\r\n" and "\r" become line breaks.
    QString caption;
    GridCellKind kind = GridCellKind::Text;
    bool visible = true;
    bool sortable = true;
    // Equal neighbouring cells of this column are drawn as one.
    bool mergeEqual = false;
    int width = 80;
    // Takes the room the other columns leave in the grid (width is then only where it starts, and
    // it keeps at least FillMinimum): the grid scrolls sideways only when the others do not fit.
    bool fill = false;
    static constexpr int FillMinimum = 60;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString buttonText;
    // The cell's text from its row; when empty the field's text is shown.
    std::function<QString(const MemRow &row)> displayText;
    // The cell's text colour from its row; an invalid colour (or no function) keeps the default.
    std::function<QColor(const MemRow &row)> textColour;
    // For a check-box column: whether the row's box can be ticked; a row that cannot shows an empty
    // cell and ignores clicks. No function: every row can.
    std::function<bool(const MemRow &row)> checkable;
    // The cell's background from its row, likewise.
    std::function<QColor(const MemRow &row)> backColour;
    // A picture before the cell's text, from its row; a null icon (or no function) shows none.
    std::function<QIcon(const MemRow &row)> decoration;
    GridFooterKind footer = GridFooterKind::None;
    QString footerText;

    QString key() const { return name.isEmpty() ? field : name; }

    // Small builders so that column lists read like a layout.
    static DataGridColumn text(const QString &name, const QString &field, const QString &caption, int width)
    {
        DataGridColumn c;
        c.name = name;
        c.field = field;
        c.caption = caption;
        c.width = width;
        return c;
    }
    DataGridColumn &kindOf(GridCellKind value)
    {
        kind = value;
        return *this;
    }
    DataGridColumn &hidden()
    {
        visible = false;
        return *this;
    }
    DataGridColumn &fills()
    {
        fill = true;
        return *this;
    }
    DataGridColumn &notSortable()
    {
        sortable = false;
        return *this;
    }
    DataGridColumn &merged()
    {
        mergeEqual = true;
        return *this;
    }
    DataGridColumn &aligned(Qt::Alignment value)
    {
        alignment = value;
        return *this;
    }
    DataGridColumn &button(const QString &textOfButton)
    {
        kind = GridCellKind::TextButton;
        buttonText = textOfButton;
        return *this;
    }
    DataGridColumn &shows(std::function<QString(const MemRow &row)> function)
    {
        displayText = std::move(function);
        return *this;
    }
    DataGridColumn &coloured(std::function<QColor(const MemRow &row)> function)
    {
        textColour = std::move(function);
        return *this;
    }
    DataGridColumn &checkableWhen(std::function<bool(const MemRow &row)> function)
    {
        checkable = std::move(function);
        return *this;
    }
    DataGridColumn &backed(std::function<QColor(const MemRow &row)> function)
    {
        backColour = std::move(function);
        return *this;
    }
    DataGridColumn &iconed(std::function<QIcon(const MemRow &row)> function)
    {
        decoration = std::move(function);
        return *this;
    }
    DataGridColumn &footed(GridFooterKind kindOfFooter, const QString &textOfFooter)
    {
        footer = kindOfFooter;
        footerText = textOfFooter;
        return *this;
    }
};
