#pragma once
// The drop-down of earlier VIN lookups under a VIN edit box: read as the text changes, moved
// through with Down and Up, taken by a click or by Enter. Shared by the quick VIN lookup and the
// model selection, which differ in the business name and in the failure message.

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QListWidget;
class RemoteDataSet;

class VinSuggestionList : public QObject
{
    Q_OBJECT
public:
    // Reads the rows ("VINOld", "CarTypeID") of earlier lookups that fit the text; false when the
    // read failed (the reader has said so to the user).
    using Reader = std::function<bool(const QString &text, RemoteDataSet &rows)>;

    VinSuggestionList(QLineEdit *edit, QWidget *host, Reader reader);

    QListWidget *list() const { return m_list; }
    int SearchCount() const { return m_searchCount; }
    QString SelName() const { return m_selName; }
    QString CLiYangID() const { return m_cLiYangID; }

    // Reads the suggestions for the edit box's text and shows or hides the list.
    void Read();
    void Hide();
    // A search starts: hides the list, and the lookups still waiting show nothing when they return.
    void Dismiss();
    bool IsShown() const;
    // Places the list under the edit box: one pixel below, one pixel right, same width.
    void Place();

    // The edit box's text changed: empty hides the list and reads; a text other than the taken
    // suggestion reads.
    void TextChanged();
    // Enter in the edit box: true when the search is to run.
    bool EnterPressed(bool searchEnabled);
    // Down and Up while the list is shown; true when the key was used.
    bool MoveSelection(int step);

signals:
    // A suggestion was clicked: the search runs on it.
    void searchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TakeRow(int row);

    QLineEdit *m_edit;
    QWidget *m_host;
    QListWidget *m_list;
    Reader m_reader;
    int m_searchCount = 0;
    // Counts the dismissals: a lookup that returns after one shows nothing.
    int m_dismissals = 0;
    QString m_selName;
    QString m_cLiYangID;
};
