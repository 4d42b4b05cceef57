// Small guards for panels that drive a page preview from their controls.
#pragma once

#include "gui/widgets/TSVPreview.h"

// Painting is held back for a batch of changes and resumed, with one repaint, by the batch
// that held it back.
class TPreviewBatch
{
public:
    explicit TPreviewBatch(TSVPreview* preview)
        : m_preview(preview && preview->IsPainting() ? preview : nullptr)
    {
        if (m_preview)
            m_preview->BeginUpdate();
    }
    ~TPreviewBatch()
    {
        if (m_preview)
            m_preview->EndUpdate();
    }
    TPreviewBatch(const TPreviewBatch&) = delete;
    TPreviewBatch& operator=(const TPreviewBatch&) = delete;

private:
    TSVPreview* m_preview;
};

class TQuiet
{
public:
    explicit TQuiet(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~TQuiet() { --m_depth; }
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;

private:
    int& m_depth;
};
