/*
 * Decodes a video file through a GStreamer pipeline of filesrc, decodebin, videoconvert and
 * appsink, and returns its frames in order. Forcing BGRx lets each buffer be read as a QImage in
 * RGB32 layout. A pipeline that does not parse adds a test failure and yields an empty vector.
 * sync=false lets the sink hand out samples as fast as they decode rather than at playback speed.
 */
#pragma once

#include <QFile>
#include <QImage>
#include <QString>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <vector>

// Decodes a video file as any player would; the frames it shows, as pictures.
inline std::vector<QImage> playBack(const QString& path)
{
    std::vector<QImage> frames;
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    const QByteArray description =
        "filesrc location=\"" + QFile::encodeName(path) +
        "\" ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! appsink name=sink sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        ADD_FAILURE() << (error ? error->message : "no pipeline");
        g_clear_error(&error);
        return frames;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // gst_app_sink_pull_sample blocks until a sample is ready and returns null at end of stream,
    // which ends the loop.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int width = 0, height = 0;
        gst_structure_get_int(caps, "width", &width);
        gst_structure_get_int(caps, "height", &height);
        GstMapInfo map;
        gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ);
        // copy() is required because the QImage only wraps the mapped buffer memory, which is
        // released by the unmap and unref below.
        frames.push_back(QImage(map.data, width, height, QImage::Format_RGB32).copy());
        gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    // gst_bin_get_by_name returns its own reference, so the sink is released separately from the
    // pipeline.
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}
