# Rebuilt chains against the chains read: mean identity and mean
# positional compatibility against the percentage of positive errors,
# a panel for each measure and chain length, with 95 % confidence
# bands of the mean; a colour for each library and percentage of
# negative errors, a line style for each method, and the dotted grey
# line of random chains against random chains.
# Written by hybridex-sweep. Restyle it and draw it again with:
#   gnuplot sweep-methods.gp > sweep-methods.svg
set terminal svg size 960,717 dynamic noenhanced font 'Sans,12' background rgb 'white'
set datafile commentschars '#'
$series_1 << EOD
0 92.9975 91.9804 94.0146 69.1100 67.0518 71.1682
10 92.4488 91.3386 93.5589 68.4813 66.1127 70.8498
20 91.8613 90.4588 93.2637 68.9338 66.7672 71.1003
50 87.6100 85.9194 89.3006 60.0562 57.3568 62.7557
90 86.4850 84.6758 88.2942 65.6513 63.1342 68.1683
EOD
$series_2 << EOD
0 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
10 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
20 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
50 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
90 100.0000 100.0000 100.0000 100.0000 100.0000 100.0000
EOD
$series_3 << EOD
0 62.7802 61.2514 64.3091 34.4107 32.9426 35.8789
10 56.5868 55.0270 58.1465 28.9023 27.4552 30.3493
20 50.5155 48.7084 52.3226 26.8633 25.2490 28.4775
50 39.3445 37.3384 41.3506 18.4500 17.0424 19.8576
90 29.9937 28.2517 31.7358 12.5563 11.5208 13.5917
EOD
$series_4 << EOD
0 99.3250 97.9597 100.6903 98.4975 95.4584 101.5366
10 99.3250 97.9597 100.6903 98.4975 95.4584 101.5366
20 99.3250 97.9597 100.6903 98.4975 95.4584 101.5366
50 99.3200 97.9549 100.6851 96.6625 91.9261 101.3989
90 99.3250 97.9597 100.6903 98.4975 95.4584 101.5366
EOD
$series_5 << EOD
0 49.7033 49.4186 49.9879 25.0191 24.8975 25.1407
10 28.2883 26.2592 30.3175 13.4511 12.3243 14.5779
20 19.1456 17.2064 21.0849 8.6121 7.5593 9.6650
50 4.1562 3.4127 4.8997 1.4269 1.0268 1.8270
90 4.0428 3.0944 4.9911 1.6039 1.1073 2.1005
EOD
$series_6 << EOD
0 53.6600 52.7140 54.6060 27.5815 26.8288 28.3342
10 54.4040 53.3493 55.4587 27.4855 26.7439 28.2271
20 53.5305 52.4584 54.6026 26.9765 26.1047 27.8483
50 53.2325 52.3469 54.1181 26.4055 25.6806 27.1304
90 52.5370 51.5381 53.5359 26.2815 25.5518 27.0112
EOD
set multiplot title "Rebuilding chains by overlap walks and by paths through the graph of the table\nmean agreement with the chain read (%), shaded: its 95 % confidence band"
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
set title 'identity, 200 letters'
plot \
  45.6250 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_1 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_2 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_1 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_2 using 1:2 with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' notitle
set lmargin at screen 0.3760
set rmargin at screen 0.6531
set tmargin at screen 0.8675
set bmargin at screen 0.5746
set title 'identity, 1000 letters'
plot \
  47.6250 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_3 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_4 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_3 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_4 using 1:2 with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' notitle
set lmargin at screen 0.7000
set rmargin at screen 0.9771
set tmargin at screen 0.8675
set bmargin at screen 0.5746
set title 'identity, 5000 letters'
plot \
  48.2850 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_5 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_6 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_5 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_6 using 1:2 with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' notitle
set lmargin at screen 0.0521
set rmargin at screen 0.3292
set tmargin at screen 0.4351
set bmargin at screen 0.1423
set title 'compatibility, 200 letters'
plot \
  24.2500 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_1 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_2 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_1 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_2 using 1:5 with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' notitle
set lmargin at screen 0.3760
set rmargin at screen 0.6531
set tmargin at screen 0.4351
set bmargin at screen 0.1423
set title 'compatibility, 1000 letters'
plot \
  23.7375 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_3 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_4 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_3 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_4 using 1:5 with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' notitle
set lmargin at screen 0.7000
set rmargin at screen 0.9771
set tmargin at screen 0.4351
set bmargin at screen 0.1423
set title 'compatibility, 5000 letters'
plot \
  25.0275 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_5 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_6 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_5 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_6 using 1:5 with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' notitle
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
  keyentry with linespoints lw 2 pt 7 lc rgb '#9400d3' title 'walk', \
  keyentry with linespoints lw 2 pt 9 dt 4 lc rgb '#9400d3' title 'graph', \
  keyentry with lines dt 2 lw 2 lc rgb '#a0a0a0' title 'two random chains'
unset multiplot
