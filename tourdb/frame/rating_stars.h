#pragma once
// A tour's level and category as stars, as the storing page and the tour
// browser show them: each value has six cells of 12 by 12 points in a row,
// level first, so that the stars stand where their value puts them (three
// and one look other than two and two).

class QLabel;
class QPixmap;
class QWidget;

constexpr int kRatingStarCells = 6;
constexpr int kRatingStarSize = 12;

// An empty cell of the row, named as the window resource names it.
QLabel* NewRatingStarCell(QWidget* parent, int imageNumber);

// One star on the button face, as each filled cell shows it.
QPixmap RatingStarPicture();

// The stars the cells show for a value: up to five, the sixth only for
// exactly six.
int RatingStarsShown(int count);
