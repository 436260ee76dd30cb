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
0 97.9012 97.7433 98.0591 77.1900 75.4576 78.9224
10 98.0004 97.8512 98.1496 76.7720 74.9936 78.5504
20 97.5629 97.0909 98.0350 75.9380 74.1582 77.7178
30 97.4031 97.0189 97.7874 76.4560 74.6224 78.2896
40 97.8195 97.5844 98.0547 79.3660 77.6750 81.0570
50 97.8585 97.6992 98.0178 75.4140 73.6044 77.2236
60 97.2455 96.7777 97.7133 79.6980 78.0681 81.3279
70 95.7799 94.7973 96.7624 73.8340 72.0057 75.6623
80 96.1124 95.4163 96.8085 73.2220 71.2875 75.1565
90 97.4579 97.2536 97.6621 72.7460 70.9052 74.5868
EOD
$series_2 << EOD
0 70.6224 67.0406 74.2042 56.7780 54.6531 58.9029
10 68.4574 64.8185 72.0962 56.4720 54.2925 58.6515
20 71.1902 67.7345 74.6458 57.4800 55.3861 59.5739
30 65.9869 62.5413 69.4326 52.6287 50.4836 54.7738
40 68.4976 65.2175 71.7777 52.7600 50.5618 54.9582
50 72.2044 69.1135 75.2953 53.9387 51.6078 56.2696
60 65.6962 62.5986 68.7937 47.5013 45.3013 49.7014
70 69.2773 66.2043 72.3502 52.3587 50.1388 54.5786
80 63.2378 59.8912 66.5845 49.1573 46.8602 51.4545
90 63.0159 59.8344 66.1975 46.0227 43.7806 48.2647
EOD
$series_3 << EOD
0 34.4997 32.1671 36.8322 40.5272 38.7802 42.2742
10 31.0777 29.2006 32.9548 32.3820 30.8255 33.9385
20 35.8178 33.7379 37.8976 31.8766 30.2492 33.5040
30 29.0409 27.5337 30.5482 26.5134 25.0788 27.9480
40 32.3771 30.4474 34.3068 21.6402 20.0896 23.1908
50 30.9731 29.3916 32.5545 21.5066 20.1682 22.8450
60 30.5108 28.8620 32.1595 18.9062 17.4909 20.3215
70 31.8009 30.0756 33.5261 19.3024 17.9529 20.6519
80 27.2825 25.7159 28.8491 16.4104 15.0307 17.7901
90 23.6036 22.4225 24.7848 13.2856 12.2537 14.3175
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
