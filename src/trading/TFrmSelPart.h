#pragma once
// "选择配件": finds a standard part of the platform catalogue by name, with suggestions while
// typing and a result area of part tiles, and has it configured before it becomes a new solution
// line; or leads to the manual entry of a custom part. OK means a result: with ISMEnter the manual
// fields, else kbmtblTempPartShow and kbmtblTempConfigShow.

#include "core/TFrmBase.h"

#include <QStringList>

class MemTable;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QWidget;
class RemoteValue;

class TFrmSelPart : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmSelPart(QWidget *parent = nullptr);
    ~TFrmSelPart() override;

    QString OldRemark;
    QString SelID;
    QString SelName;
    QString SearchKey;
    int SearchCount = 0;
    QStringList MatchPart;
    bool ISMEnter = false;
    QString Mcustompartid;
    QString Mpartname;
    QString MCstQlt;
    QString MNum;
    QString Mpartno;
    QString MRemark;

    MemTable *kbmtblSearch = nullptr;
    MemTable *kbmtblSearch2 = nullptr;
    MemTable *kbmtblPart = nullptr;
    MemTable *kbmtblTempUserData = nullptr;
    MemTable *kbmtblTempPartShow = nullptr;
    MemTable *kbmtblTempConfigShow = nullptr;

    // Asks for the name suggestions of the search text.
    void LoadSuggestions();
    // "搜索".
    void Search();
    // Configures the chosen part (SelID, SelName); closes with OK when confirmed.
    void ChoosePart();
    // "手工录入配件信息".
    void ManualEnter();
    // Tiles in the result area, in order.
    QList<QFrame *> Tiles() const;

    QLineEdit *edtSearch = nullptr;
    QTreeWidget *lstSuggest = nullptr;
    QPushButton *btnSearch = nullptr;
    QGroupBox *grpResult = nullptr;
    QScrollArea *scrResult = nullptr;
    QWidget *pnlResult = nullptr;
    QPushButton *btnManual = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SearchTextChanged(const QString &text);
    void ShowSuggestions(const QString &text, const RemoteValue &reply);
    void PlaceSuggestions();
    void SelectSuggestion(int index);
    void ClearTiles();
    void AddPartTile(const QString &key, const QString &name, int index, int perRow);
    void ChooseTile(QFrame *tile);

    bool m_suggesting = false;
    bool m_suggestAgain = false;
    bool m_searching = false;
};
