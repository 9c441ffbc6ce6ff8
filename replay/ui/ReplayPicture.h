#pragma once

#include "replay/MarkerGroup.h"
#include "replay/PictureLoader.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace replay {

// The replay picture (Image1): a picture file stretched over the control, black when cleared.
class ReplayPicture : public QWidget {
public:
    explicit ReplayPicture(QWidget* parent = nullptr);

    // False, picture unchanged, when the file cannot be read.
    bool load(const QString& path, QString* why = nullptr);
    void clear();
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureLoader loader_;
    QImage picture_;
    // The loader reads into the spare picture, so a failed read leaves the shown one intact.
    QImage spare_;
};

// One image of the marker group (Image2, Image3, Image4): its picture, drawn transparent,
// and the mouse handlers of the drag.
class MarkerImage : public QWidget {
public:
    MarkerImage(MarkerGroup::Image which, QImage picture, MarkerGroup& group,
                std::function<void()> moved, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MarkerGroup::Image which_;
    QImage picture_;
    MarkerGroup& group_;
    std::function<void()> moved_;
};

} // namespace replay
