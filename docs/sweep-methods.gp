# Rebuilt chains against the chains read: mean identity (solid) and mean
# positional compatibility (dashed) against the percentage of positive
# errors, one colour per chain length (and library and percentage of
# negative errors), with 95 % confidence bands of the mean; the path
# through the graph, beside the walks, in dash-dots with triangles;
# dotted lines are random chains against random chains.
# Written by hybridex-sweep. Restyle it and draw it again with:
#   gnuplot sweep-methods.gp > sweep-methods.svg
set terminal svg size 960,760 dynamic noenhanced font 'Sans,12' background rgb 'white'
set datafile commentschars '#'
set title 'Rebuilding chains by overlap walks and by paths through the graph of the table'
set xlabel 'positive errors (% of the chain length)'
set ylabel 'agreement with the chain read (%)'
set xrange [0:90]
set yrange [0:100]
set grid
set key below
set style fill transparent solid 0.15 noborder
$series_1 << EOD
0 68.8279 59.4895 78.1664 65.8750 61.6656 70.0844
10 74.5568 65.7892 83.3245 68.1875 62.6576 73.7174
20 85.3778 78.3375 92.4182 72.1063 68.0422 76.1703
50 76.8822 68.6738 85.0905 57.9562 51.4878 64.4247
90 64.6367 55.7806 73.4928 53.9062 48.0214 59.7911
EOD
$series_2 << EOD
0 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
10 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
20 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
50 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
90 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
EOD
$series_3 << EOD
0 38.4190 32.1515 44.6864 35.2125 31.5344 38.8906
10 38.9412 33.1719 44.7106 28.9425 25.9827 31.9023
20 41.1994 36.5161 45.8826 29.9875 26.9479 33.0271
50 31.1038 26.0128 36.1948 19.7700 16.2768 23.2632
90 25.4437 21.0803 29.8072 7.3963 6.1418 8.6507
EOD
$series_4 << EOD
0 93.4750 82.6819 104.2681 88.0875 67.0912 109.0838
10 93.4750 82.6819 104.2681 88.0875 67.0912 109.0838
20 93.4750 82.6819 104.2681 88.0875 67.0912 109.0838
50 93.4750 82.6819 104.2681 88.0875 67.0912 109.0838
90 93.4750 82.6819 104.2681 88.0875 67.0912 109.0838
EOD
$series_5 << EOD
0 48.8650 48.3470 49.3830 25.1225 24.9760 25.2690
10 31.6038 27.0969 36.1106 15.1798 12.6528 17.7067
20 17.4935 13.2408 21.7462 8.0740 5.6979 10.4501
50 9.2487 5.8320 12.6655 4.1215 2.2407 6.0023
90 2.2677 1.9762 2.5593 0.5722 0.4960 0.6485
EOD
$series_6 << EOD
0 52.1150 50.7395 53.4905 27.1775 25.8557 28.4993
10 52.9050 51.8037 54.0063 26.3800 25.3613 27.3987
20 52.4900 51.2973 53.6827 26.3650 25.5419 27.1881
50 51.9625 49.3297 54.5953 25.3575 24.6434 26.0716
90 52.7050 50.4258 54.9842 25.5650 24.7926 26.3374
EOD
plot \
  $series_1 using 1:3:4 with filledcurves lc 1 notitle, \
  $series_1 using 1:2 with linespoints lw 2 pt 7 lc 1 title 'identity, 200 letters, walk', \
  $series_1 using 1:6:7 with filledcurves lc 1 notitle, \
  $series_1 using 1:5 with linespoints lw 2 pt 5 dt 2 lc 1 title 'compatibility, 200 letters, walk', \
  45.6250 with lines dt 3 lc 1 title 'identity by chance, 200 letters', \
  24.2500 with lines dt 3 lw 2 lc 1 title 'compatibility by chance, 200 letters', \
  $series_2 using 1:3:4 with filledcurves lc 1 notitle, \
  $series_2 using 1:2 with linespoints lw 2 pt 9 dt 4 lc 1 title 'identity, 200 letters, graph', \
  $series_2 using 1:6:7 with filledcurves lc 1 notitle, \
  $series_2 using 1:5 with linespoints lw 2 pt 11 dt 5 lc 1 title 'compatibility, 200 letters, graph', \
  $series_3 using 1:3:4 with filledcurves lc 2 notitle, \
  $series_3 using 1:2 with linespoints lw 2 pt 7 lc 2 title 'identity, 1000 letters, walk', \
  $series_3 using 1:6:7 with filledcurves lc 2 notitle, \
  $series_3 using 1:5 with linespoints lw 2 pt 5 dt 2 lc 2 title 'compatibility, 1000 letters, walk', \
  47.6250 with lines dt 3 lc 2 title 'identity by chance, 1000 letters', \
  23.7375 with lines dt 3 lw 2 lc 2 title 'compatibility by chance, 1000 letters', \
  $series_4 using 1:3:4 with filledcurves lc 2 notitle, \
  $series_4 using 1:2 with linespoints lw 2 pt 9 dt 4 lc 2 title 'identity, 1000 letters, graph', \
  $series_4 using 1:6:7 with filledcurves lc 2 notitle, \
  $series_4 using 1:5 with linespoints lw 2 pt 11 dt 5 lc 2 title 'compatibility, 1000 letters, graph', \
  $series_5 using 1:3:4 with filledcurves lc 3 notitle, \
  $series_5 using 1:2 with linespoints lw 2 pt 7 lc 3 title 'identity, 5000 letters, walk', \
  $series_5 using 1:6:7 with filledcurves lc 3 notitle, \
  $series_5 using 1:5 with linespoints lw 2 pt 5 dt 2 lc 3 title 'compatibility, 5000 letters, walk', \
  48.2850 with lines dt 3 lc 3 title 'identity by chance, 5000 letters', \
  25.0275 with lines dt 3 lw 2 lc 3 title 'compatibility by chance, 5000 letters', \
  $series_6 using 1:3:4 with filledcurves lc 3 notitle, \
  $series_6 using 1:2 with linespoints lw 2 pt 9 dt 4 lc 3 title 'identity, 5000 letters, graph', \
  $series_6 using 1:6:7 with filledcurves lc 3 notitle, \
  $series_6 using 1:5 with linespoints lw 2 pt 11 dt 5 lc 3 title 'compatibility, 5000 letters, graph'
