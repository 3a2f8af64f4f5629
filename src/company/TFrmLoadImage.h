#pragma once
// The upload dialog "图片上传": choose a picture, crop it, mark it with rectangles, ellipses and
// texts, name it and upload it as a large and a small JPEG, then attach both to the document.
//
// The cropped picture and the list of marks are the model: every upload attempt renders the
// marked picture once from them (the large picture from the marked one, the small one from the
// large one), so an attempt repeated after "上一步" sends the same pictures as the first.

#include "PictureRules.h"
#include "core/TFrmBase.h"

#include <QImage>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QUndoStack;
class PictureCropView;
class PictureMarkView;

class TFrmLoadImage : public TFrmBase
{
    Q_OBJECT

public:
    enum Page { ChoosePage = 0, MarkPage = 1, SuccessPage = 2, FailurePage = 3 };

    explicit TFrmLoadImage(QWidget *parent = nullptr);
    ~TFrmLoadImage() override;

    // Document the picture is attached to, and its picture group (also the upload's kind).
    QString LDocID;
    QString LFilGrpID;

    Page CurrentPage() const;
    // "选择图片".
    void ChoosePicture();
    // The crop rectangle on the chosen picture, in its pixels (empty: none).
    void SetSelection(const QRect &rect);
    QRect Selection() const;
    // "确定" of page 1.
    void ConfirmCrop();
    // The picture being marked (cropped), without its marks.
    QImage SourcePicture() const { return m_source; }

    // Arms one drawing tool (only one at a time); drawing an object disarms it.
    void ArmTool(PictureRules::PictureMark::Kind kind, bool armed);
    bool ToolArmed(PictureRules::PictureMark::Kind kind) const;
    void SetPenColor(const QColor &color);
    QColor PenColor() const { return m_penColor; }
    // Adds a drawn mark as one undoable step.
    void AddMark(const PictureRules::PictureMark &mark);
    // A drawn mark moved or resized, as one undoable step.
    void ChangeMark(int index, const PictureRules::PictureMark &mark);
    // "撤销".
    void UndoMark();
    const QList<PictureRules::PictureMark> &Marks() const { return m_marks; }

    // "上传图片".
    void UploadPicture();
    // "上一步" of the failure page.
    void BackToMarks();
    // "取消" of pages 1 and 2 and "关闭" of page 4.
    void CancelClicked();
    // "关闭" of the success page.
    void SuccessClose();
    void reject() override;

    // The two pictures an attempt sends, from a marked picture.
    static QImage LargePicture(const QImage &marked);
    static QImage SmallPicture(const QImage &large);

private:
    friend class PictureMarkView;
    // Writes the picture to a temporary JPEG, uploads it and deletes the file; the new file id,
    // empty when the upload failed.
    QString UploadScaledPicture(const QImage &picture, const QString &content);
    void ShowMarks();
    void SyncToolButtons();
    void SetPage(Page page);
    // The four pages and the strips of the mark page; Wire connects their buttons.
    QWidget *BuildChoosePage();
    QWidget *BuildMarkPage();
    QLayout *BuildMarkTools(QWidget *markPage);
    QLayout *BuildColourGallery(QWidget *markPage);
    QWidget *BuildSuccessPage();
    QWidget *BuildFailurePage();
    void Wire();

    QStackedWidget *pgcMain = nullptr;
    PictureCropView *imgnvctSource = nullptr;
    PictureMarkView *imgnvctUser = nullptr;
    QToolButton *btnRect = nullptr;
    QToolButton *btnEllipse = nullptr;
    QToolButton *btnText = nullptr;
    QPushButton *btnUndo = nullptr;
    QLineEdit *edtName = nullptr;
    QPlainTextEdit *mmoRemark = nullptr;
    QPushButton *btnUpload = nullptr;

    QString Ffullname;
    QString FFileName;
    QImage m_original;
    QImage m_source;
    QList<PictureRules::PictureMark> m_marks;
    QUndoStack *m_undo = nullptr;
    int m_armed = -1;
    QColor m_penColor = Qt::red;
};
