#pragma once

class MainWindow;

// Enables Tools > GIF Animator... and the toolbar button "gifanim".
void installGifAnimator(MainWindow &main);
