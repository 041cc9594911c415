#pragma once

#include <QPrintPreviewWidget>
#include <memory>

class QPrinter;

namespace print {

class PrintEngine;

// Shows the pages of an engine's finished document, one page, two facing
// pages or all pages, at a zoom. Mouse buttons and movement over it reach
// the engine's mouse signals.
class PreviewSurface : public QPrintPreviewWidget {
    Q_OBJECT
public:
    explicit PreviewSurface(PrintEngine& engine, QWidget* parent = nullptr);
    ~PreviewSurface() override;

    // Draws the engine's pages anew (after a new document or a change of
    // paper) and shows page 1.
    void Refresh();
    // The page shown (1-based; 0 when there are no pages).
    int PageShown() const;
    void ShowPage(int page);
    // The zoom percentage (100 shows the page at its size on the screen)
    // and the zoom mode (PrintEngine::ZoomModes).
    double Percentage() const { return percentage_; }
    void SetPercentage(double percent);
    int Mode() const { return mode_; }
    void SetMode(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Paint(QPrinter* printer);
    void ApplyZoom();
    void ShowTopOfPage();
    void WatchChildren();

    PrintEngine& engine_;
    double percentage_ = 100.0;
    int mode_ = 0;
};

} // namespace print
