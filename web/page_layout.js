// The terminal's height, fitted to the part of the window that is visible.
// On a phone an on-screen keyboard covers the bottom of the window: the
// visual viewport shrinks, the layout viewport that CSS lengths such as vh
// follow does not. So the height is worked out here, from the visual
// viewport, whenever it or the window changes size.
//
// The terminal takes the height that the rest of the page leaves. When
// that gives it fewer than kRoomyRows rows, it takes the height down to the
// end of `lastInView` instead (the buttons, which stand in for Ctrl-C and
// Ctrl-D on a phone), and what comes after them (the status line, the
// hint, the footer) is below, reached by scrolling. It keeps kFewestRows
// rows however small the area.

const kRoomyRows = 10;
const kFewestRows = 3;

// `area` is the terminal's element; `rowHeight()` the height of a row.
export function fitToVisibleArea({ area, lastInView, rowHeight }) {
  const viewport = window.visualViewport;
  // A page zoomed in by pinching shows less of itself, but has as much room.
  const visibleHeight = () => (viewport ? viewport.height * viewport.scale : window.innerHeight);
  const fit = () => {
    const page = document.documentElement.getBoundingClientRect();
    const now = area.getBoundingClientRect().height;
    const gap = parseFloat(getComputedStyle(document.body).paddingBottom) || 0;
    const rest = page.height - now;
    const aboveAndThrough = lastInView.getBoundingClientRect().bottom - page.top + gap - now;
    const row = rowHeight();
    let height = visibleHeight() - rest;
    if (height < kRoomyRows * row) height = visibleHeight() - aboveAndThrough;
    area.style.height = `${Math.floor(Math.max(height, kFewestRows * row))}px`;
  };
  const keepInView = () => {
    fit();
    // The buttons are in view at the top of the page; a keyboard that came
    // up for the terminal may have scrolled it.
    if (area.contains(document.activeElement)) window.scrollTo(0, 0);
  };
  if (viewport) viewport.addEventListener('resize', keepInView);
  window.addEventListener('resize', fit);
  fit();
}
