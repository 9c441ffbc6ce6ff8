/*
 * Draws the accuracy report as one picture: two panels side by side, then a colour legend
 * underneath. Each panel fits the site plan (grid, cameras, buoys, plus a margin) to its rectangle
 * and fills one cell per grid point, coloured by the chosen error field. A single colour limit is
 * taken from the whole-pixel method's largest error and passed to both panels and the legend.
 * Equal colours therefore mean equal errors across the two panels.
 */
#include "jump/Accuracy.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace jump {

namespace {

constexpr int kPanelWidth = 560;
constexpr int kPanelHeight = 520;
constexpr int kTitleHeight = 40;
constexpr int kLegendHeight = 70;
constexpr double kMargin_m = 4;

// Blue below zero, white at zero, red above; grey where nothing was measured.
QColor errorColour(double error, double limit)
{
    // Example: limit 0.1 and error −0.05 give t = −0.5 and fade 128, so the colour is (128, 128,
    // 255); errors beyond the limit saturate to pure blue or red.
    const double t = std::clamp(error / limit, -1.0, 1.0);
    const int fade = int(std::lround(255 * (1 - std::fabs(t))));
    return t < 0 ? QColor(fade, fade, 255) : QColor(255, fade, fade);
}

// A round limit of the colour scale at or above the largest error, in metres.
double scaleLimit(double largest)
{
    // Example: largest 0.07 gives 0.1; largest 3.2 passes every step and gives ceil = 4.
    for (double limit : {0.02, 0.05, 0.1, 0.2, 0.25, 0.3, 0.5, 1.0, 2.0, 5.0}) {
        if (largest <= limit)
            return limit;
    }
    return std::ceil(largest);
}

struct Plan {
    QRectF world; // metres, y up
    double scale; // pixels per metre
    QPointF origin;

    QPointF at(double x, double y) const
    {
        // Flips y: the world's largest y (QRectF's bottom) maps to the panel's top pixel row.
        return origin + QPointF((x - world.left()) * scale, (world.bottom() - y) * scale);
    }
};

Plan planOf(const DemoSite& site, const AccuracyGrid& grid, QRect panel)
{
    const SiteGeometry& g = site.geometry();
    // The plan must hold the whole grid and both cameras, plus the three buoys, so nothing drawn
    // falls outside it.
    double left = std::min({grid.x0, grid.x1, double(g.XCA), double(g.XCB), double(g.XB3),
                            double(g.XB4), double(g.XB6)});
    double right = std::max({grid.x0, grid.x1, double(g.XCA), double(g.XCB), double(g.XB3),
                             double(g.XB4), double(g.XB6)});
    double bottom = std::min({grid.y0, grid.y1, double(g.YCA), double(g.YCB), double(g.YB3),
                              double(g.YB4), double(g.YB6)});
    double top = std::max({grid.y0, grid.y1, double(g.YCA), double(g.YCB), double(g.YB3),
                           double(g.YB4), double(g.YB6)});
    left -= kMargin_m;
    right += kMargin_m;
    bottom -= kMargin_m;
    top += kMargin_m;
    Plan plan;
    // With y up, QRectF's top() is the near edge of the plan and bottom() the far one.
    plan.world = QRectF(left, bottom, right - left, top - bottom);
    // The smaller of the two fits keeps metres square and the whole plan inside the panel.
    plan.scale = std::min(panel.width() / plan.world.width(), panel.height() / plan.world.height());
    const QSizeF used(plan.world.width() * plan.scale, plan.world.height() * plan.scale);
    // Centres the used area, leaving equal slack on both sides of the looser dimension.
    plan.origin = QPointF(panel.left() + (panel.width() - used.width()) / 2,
                          panel.top() + (panel.height() - used.height()) / 2);
    return plan;
}

void drawPanel(QPainter& painter, const DemoSite& site, const AccuracyGrid& grid,
               const AccuracyReport& report, double AccuracyPoint::*error, double limit,
               QRect panel, const QString& title)
{
    painter.setPen(Qt::black);
    // The title sits in the band above the panel, so the panel's top must be at least
    // kTitleHeight; both callers place it exactly there.
    painter.drawText(QRect(panel.left(), panel.top() - kTitleHeight, panel.width(), kTitleHeight),
                     Qt::AlignCenter, title);
    const Plan plan = planOf(site, grid, panel);
    // The two corners are the plan's top-left and bottom-right in pixels, because `at` flips y.
    painter.fillRect(QRectF(plan.at(plan.world.left(), plan.world.bottom()),
                            plan.at(plan.world.right(), plan.world.top())),
                     QColor(225, 235, 245));
    const double half = grid.step / 2;
    painter.setPen(Qt::NoPen);
    for (const AccuracyPoint& point : report.points) {
        // Each cell spans one grid step centred on its point; point.y + half is the upper edge
        // once flipped.
        const QRectF cell(plan.at(point.x - half, point.y + half),
                          plan.at(point.x + half, point.y - half));
        painter.fillRect(cell, point.measured ? errorColour(point.*error, limit) : Qt::gray);
    }

    const SiteGeometry& g = site.geometry();
    const QPointF cameras[] = {plan.at(g.XCA, g.YCA), plan.at(g.XCB, g.YCB)};
    const QPointF buoys[] = {plan.at(g.XB3, g.YB3), plan.at(g.XB4, g.YB4), plan.at(g.XB6, g.YB6)};
    painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    for (const QPointF& camera : cameras) {
        // buoys[2] is buoy 6: each camera gets dashed sight lines to the two outer buoys.
        painter.drawLine(camera, buoys[0]);
        painter.drawLine(camera, buoys[2]);
    }
    painter.setPen(Qt::black);
    const char* cameraNames[] = {"A", "B"};
    for (int c = 0; c < 2; ++c) {
        const QPointF p = cameras[c];
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygonF({p + QPointF(0, -8), p + QPointF(-7, 6), p + QPointF(7, 6)}));
        painter.drawText(p + QPointF(10, -6), QStringLiteral("camera %1").arg(cameraNames[c]));
    }
    const char* buoyNames[] = {"3", "4", "6"};
    for (int b = 0; b < 3; ++b) {
        painter.setBrush(QColor(255, 120, 0));
        painter.drawEllipse(buoys[b], 5, 5);
        // The middle buoy's label is set 12 pixels lower than the other two.
        painter.drawText(buoys[b] + QPointF(-4, 20 + 12 * (b == 1)),
                         QString::fromLatin1(buoyNames[b]));
    }
    painter.setBrush(Qt::NoBrush);
}

void drawLegend(QPainter& painter, QRect area, double limit)
{
    const int barWidth = 400;
    const QRect bar(area.center().x() - barWidth / 2, area.top() + 10, barWidth, 16);
    for (int x = 0; x < barWidth; ++x) {
        // Sweeps the bar from −limit at x = 0 to +limit at x = barWidth − 1.
        const double error = limit * (2.0 * x / (barWidth - 1) - 1);
        painter.fillRect(QRect(bar.left() + x, bar.top(), 1, bar.height()),
                         errorColour(error, limit));
    }
    painter.setPen(Qt::black);
    painter.drawRect(bar);
    // Example: limit 0.25 m labels the ends −25 cm and +25 cm.
    const int cm = int(std::lround(limit * 100));
    const QRect labels(bar.left() - 60, bar.bottom() + 4, barWidth + 120, 20);
    painter.drawText(labels, Qt::AlignLeft, QStringLiteral("-%1 cm").arg(cm));
    painter.drawText(labels, Qt::AlignHCenter,
                     QStringLiteral("0 (measured minus true distance; grey: not seen)"));
    painter.drawText(labels, Qt::AlignRight, QStringLiteral("+%1 cm").arg(cm));
}

QString titleOf(const char* what, const ErrorFigures& figures)
{
    // The figures are in metres and are shown in centimetres with one decimal, e.g. 0.0234 as 2.3
    // cm.
    return QStringLiteral("%1: largest %2 cm, median %3 cm")
        .arg(QLatin1String(what))
        .arg(figures.largest * 100, 0, 'f', 1)
        .arg(figures.median * 100, 0, 'f', 1);
}

} // namespace

QImage drawAccuracyMap(const DemoSite& site, const AccuracyGrid& grid, const AccuracyReport& report)
{
    // Width 2 × 560 + 30 leaves a 10-pixel border on the left, between the panels and on the
    // right.
    QImage image(2 * kPanelWidth + 30, kTitleHeight + kPanelHeight + kLegendHeight,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The corrected panel uses the same limit, so its colours compare directly with the method's;
    // larger corrected errors saturate.
    const double limit = scaleLimit(report.error.largest);
    drawPanel(painter, site, grid, report, &AccuracyPoint::error, limit,
              QRect(10, kTitleHeight, kPanelWidth, kPanelHeight),
              titleOf("method, whole pixels", report.error));
    drawPanel(painter, site, grid, report, &AccuracyPoint::corrected, limit,
              QRect(20 + kPanelWidth, kTitleHeight, kPanelWidth, kPanelHeight),
              titleOf("with lens correction", report.corrected));
    drawLegend(painter, QRect(0, kTitleHeight + kPanelHeight, image.width(), kLegendHeight), limit);
    return image;
}

} // namespace jump
