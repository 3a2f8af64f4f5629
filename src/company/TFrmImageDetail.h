#pragma once
// The picture viewer "图片详情": one large picture with the platform's watermark, its data, and the
// remark, which the owner company may change.

#include "core/TFrmBase.h"

#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmImageDetail : public TFrmBase
{
    Q_OBJECT

public:
    explicit TFrmImageDetail(QWidget *parent = nullptr);
    ~TFrmImageDetail() override;

    // File id of the large picture: the key of the remark change.
    QString imageID;

    void SetPicture(const QImage &picture);
    void SetDetails(const QString &name, const QString &size, const QString &date, const QString &creator,
                    const QString &owner, const QString &remark);
    // Only the own company's pictures offer "修改备注".
    void SetRemarkEditable(bool editable);
    QString RemarkText() const;
    bool Editing() const;

    // The picture as shown: watermarked once per display.
    QImage ShownPicture() const { return m_shown; }

    // "修改备注" / "确定", "取消修改", "关闭".
    void ModifyRemarkClicked();
    void CancelEditClicked();
    void CloseClicked();
    // Escape and the window's close button: as "关闭".
    void reject() override { CloseClicked(); }

    // The hidden text written into a picture on display: "Tollan " and the local time as
    // year-month-day hour:minute:second.millisecond, numbers without leading zeros.
    static QString HiddenText(const QDateTime &now);
    static constexpr char16_t HiddenTextKey[] = u"Tollan";
    // The picture with the watermark centred on it and the hidden text written in.
    static QImage Watermarked(const QImage &picture, const QDateTime &now);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LeaveEditing();
    void FitPicture();

    QLabel *img1 = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblSize = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblCreator = nullptr;
    QLabel *lblOwner = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *btnCancelEdit = nullptr;
    QPushButton *btnClose = nullptr;

    QImage m_picture;
    QImage m_shown;
    bool m_marked = false;
    QString FIRemark;
    bool FIsChange = false;
};
