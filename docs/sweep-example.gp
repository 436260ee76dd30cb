# Rebuilt chains against the chains read: mean identity and mean
# positional compatibility against the percentage of positive errors,
# a panel for each measure and chain length, with 95 % confidence
# bands of the mean; a colour for each library and percentage of
# negative errors, a line style for each method, and the dotted grey
# line of random chains against random chains.
# Written by hybridex-sweep. Restyle it and draw it again with:
#   gnuplot sweep-example.gp > sweep-example.svg
set terminal svg size 960,717 dynamic noenhanced font 'Sans,12' background rgb 'white'
set datafile commentschars '#'
$series_1 << EOD
0 96.1720 95.8768 96.4672 77.1900 75.4576 78.9224
10 96.4320 96.1532 96.7108 76.7720 74.9936 78.5504
20 95.7740 95.2501 96.2979 75.9380 74.1582 77.7178
30 95.4500 94.9939 95.9061 76.4560 74.6224 78.2896
40 96.2660 95.9344 96.5976 79.3660 77.6750 81.0570
50 95.9300 95.6208 96.2392 75.4140 73.6044 77.2236
60 95.4240 94.9037 95.9443 79.6980 78.0681 81.3279
70 94.1240 93.1448 95.1032 73.8340 72.0057 75.6623
80 94.4420 93.7389 95.1451 73.2220 71.2875 75.1565
90 95.4020 95.0729 95.7311 72.7460 70.9052 74.5868
EOD
$series_2 << EOD
0 85.5667 84.1611 86.9722 56.7780 54.6531 58.9029
10 84.1573 82.6035 85.7112 56.4720 54.2925 58.6515
20 84.6887 83.2482 86.1292 57.4800 55.3861 59.5739
30 80.6033 78.9723 82.2343 52.6287 50.4836 54.7738
40 80.5180 78.8669 82.1691 52.7600 50.5618 54.9582
50 79.8360 77.9235 81.7485 53.9387 51.6078 56.2696
60 76.4053 74.5808 78.2299 47.5013 45.3013 49.7014
70 79.8380 78.1465 81.5295 52.3587 50.1388 54.5786
80 75.7073 73.8180 77.5967 49.1573 46.8602 51.4545
90 75.4247 73.5661 77.2833 46.0227 43.7806 48.2647
EOD
$series_3 << EOD
0 67.8410 66.3131 69.3689 40.5272 38.7802 42.2742
10 60.3494 58.6046 62.0942 32.3820 30.8255 33.9385
20 57.5434 55.8600 59.2268 31.8766 30.2492 33.5040
30 50.5940 48.9425 52.2455 26.5134 25.0788 27.9480
40 45.5952 43.5474 47.6430 21.6402 20.0896 23.1908
50 44.5906 42.7755 46.4057 21.5066 20.1682 22.8450
60 38.9088 37.1419 40.6757 18.9062 17.4909 20.3215
70 41.4922 39.6651 43.3193 19.3024 17.9529 20.6519
80 36.5636 34.6647 38.4625 16.4104 15.0307 17.7901
90 30.1902 28.6096 31.7708 13.2856 12.2537 14.3175
EOD
set multiplot title "Rebuilding chains by overlap walks\nmean agreement with the chain read (%), shaded: its 95 % confidence band"
set xlabel 'positive errors (%)'
set xrange [0:90]
set yrange [-3:103]
set ytics 0,20,100
set grid lt 1 lw 1 lc rgb '#e8e8e8'
unset key
set style fill transparent solid 0.15 noborder
set lmargin at screen 0.0521
set rmargin at screen 0.3292
set tmargin at screen 0.8675
set bmargin at screen 0.5746
set title 'identity, 100 letters'
plot \
  45.3750 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_1 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_1 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle
set lmargin at screen 0.3760
set rmargin at screen 0.6531
set tmargin at screen 0.8675
set bmargin at screen 0.5746
set title 'identity, 300 letters'
plot \
  46.6250 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_2 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_2 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle
set lmargin at screen 0.7000
set rmargin at screen 0.9771
set tmargin at screen 0.8675
set bmargin at screen 0.5746
set title 'identity, 1000 letters'
plot \
  47.3750 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_3 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_3 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle
set lmargin at screen 0.0521
set rmargin at screen 0.3292
set tmargin at screen 0.4351
set bmargin at screen 0.1423
set title 'compatibility, 100 letters'
plot \
  26.5000 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_1 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_1 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle
set lmargin at screen 0.3760
set rmargin at screen 0.6531
set tmargin at screen 0.4351
set bmargin at screen 0.1423
set title 'compatibility, 300 letters'
plot \
  23.8333 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_2 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_2 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle
set lmargin at screen 0.7000
set rmargin at screen 0.9771
set tmargin at screen 0.4351
set bmargin at screen 0.1423
set title 'compatibility, 1000 letters'
plot \
  24.8375 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_3 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_3 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle
set lmargin at screen 0.0000
set rmargin at screen 1.0000
set tmargin at screen 0.0446
set bmargin at screen 0.0139
unset title
unset xlabel
unset border
unset tics
unset grid
set key center center vertical maxrows 1 Left reverse samplen 3 width -4
plot NaN notitle, \
  keyentry with linespoints lw 2 pt 7 lc rgb '#9400d3' title 'rebuilt chains', \
  keyentry with lines dt 2 lw 2 lc rgb '#a0a0a0' title 'two random chains'
unset multiplot
