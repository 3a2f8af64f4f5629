#pragma once
// A list of same-sized pictures that a band hands to its images by index.

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

class PictureList : public QObject
{
    Q_OBJECT

public:
    explicit PictureList(QSize size = QSize(16, 16), QObject *parent = nullptr)
        : QObject(parent)
        , m_size(size)
    {
    }

    QSize size() const { return m_size; }
    int count() const { return int(m_images.size()); }
    // Adds a picture, scaled to the list's size when it differs; answers its index.
    int add(const QImage &image)
    {
        m_images.append(image.size() == m_size ? image
                                               : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return count() - 1;
    }
    // The picture at the index, or a null image outside the list.
    QImage image(int index) const { return index >= 0 && index < count() ? m_images.at(index) : QImage(); }

private:
    QSize m_size;
    QList<QImage> m_images;
};
