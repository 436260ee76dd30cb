# Rebuilt chains against the chains read: mean identity and mean
# positional compatibility against the percentage of positive errors,
# a panel for each measure and chain length, with 95 % confidence
# bands of the mean; a colour for each library and percentage of
# negative errors, a line style for each method, and the dotted grey
# line of random chains against random chains.
# Written by hybridex-sweep. Restyle it and draw it again with:
#   gnuplot sweep-libraries.gp > sweep-libraries.svg
set terminal svg size 960,429 dynamic noenhanced font 'Sans,12' background rgb 'white'
set datafile commentschars '#'
$series_1 << EOD
0 84.1212 82.4921 85.7503 53.8896 51.7226 56.0566
10 79.7924 77.8993 81.6855 54.1088 51.8452 56.3724
20 75.0928 73.0493 77.1363 47.0752 44.6233 49.5271
30 70.7740 68.5785 72.9695 42.2888 40.0681 44.5095
40 73.8328 71.7714 75.8942 44.7120 42.4981 46.9259
EOD
$series_2 << EOD
0 4.8904 4.7182 5.0626 1.3252 1.2589 1.3915
10 4.9304 4.7487 5.1121 1.3720 1.2887 1.4553
20 4.7028 4.5427 4.8629 1.2516 1.1873 1.3159
30 5.0988 4.9065 5.2911 1.3320 1.2688 1.3952
40 5.0748 4.8936 5.2560 1.3012 1.2360 1.3664
EOD
$series_3 << EOD
0 56.3608 55.3091 57.4125 29.9400 28.8255 31.0545
10 53.6908 52.6504 54.7312 27.5972 26.6752 28.5192
20 50.5476 49.3405 51.7547 25.0396 24.1304 25.9488
30 49.0012 47.5920 50.4104 23.9784 22.8560 25.1008
40 44.9888 43.5481 46.4295 20.3364 19.4198 21.2530
EOD
$series_4 << EOD
0 3.6892 3.3510 4.0274 1.0416 0.8831 1.2001
10 3.2556 3.1556 3.3556 0.8264 0.7809 0.8719
20 3.6200 3.3316 3.9084 0.9584 0.8015 1.1153
30 3.3240 3.2213 3.4267 0.8776 0.8332 0.9220
40 3.4264 3.3232 3.5296 0.8960 0.8579 0.9341
EOD
$series_5 << EOD
0 87.1816 85.4261 88.9371 78.3840 75.4339 81.3341
10 86.4068 84.6501 88.1635 75.3492 72.2977 78.4007
20 86.3872 84.6426 88.1318 73.7588 70.6643 76.8533
30 85.2548 83.4718 87.0378 70.1240 66.9215 73.3265
40 85.1788 83.3831 86.9745 70.5276 67.3246 73.7306
EOD
$series_6 << EOD
0 3.8424 3.7255 3.9593 1.0248 0.9783 1.0713
10 3.6400 3.5361 3.7439 0.9372 0.8934 0.9810
20 3.6880 3.5849 3.7911 0.9924 0.9390 1.0458
30 4.0120 3.8829 4.1411 0.9980 0.9510 1.0450
40 3.6772 3.5723 3.7821 0.9584 0.8999 1.0169
EOD
set multiplot title "Rebuilding chains by overlap walks\nmean agreement with the chain read (%), shaded: its 95 % confidence band"
set xlabel 'positive errors (%)'
set xrange [0:40]
set yrange [-3:103]
set ytics 0,20,100
set grid lt 1 lw 1 lc rgb '#e8e8e8'
unset key
set style fill transparent solid 0.15 noborder
set lmargin at screen 0.0521
set rmargin at screen 0.4917
set tmargin at screen 0.7786
set bmargin at screen 0.2890
set title 'identity, 500 letters'
plot \
  47.1000 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_1 using 1:3:4 with filledcurves lc rgb '#9400d3' notitle, \
  $series_2 using 1:3:4 with filledcurves lc rgb '#009e73' notitle, \
  $series_3 using 1:3:4 with filledcurves lc rgb '#56b4e9' notitle, \
  $series_4 using 1:3:4 with filledcurves lc rgb '#e69f00' notitle, \
  $series_5 using 1:3:4 with filledcurves lc rgb '#0072b2' notitle, \
  $series_6 using 1:3:4 with filledcurves lc rgb '#e51e10' notitle, \
  $series_1 using 1:2 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_2 using 1:2 with linespoints lw 2 pt 7 lc rgb '#009e73' notitle, \
  $series_3 using 1:2 with linespoints lw 2 pt 7 lc rgb '#56b4e9' notitle, \
  $series_4 using 1:2 with linespoints lw 2 pt 7 lc rgb '#e69f00' notitle, \
  $series_5 using 1:2 with linespoints lw 2 pt 7 lc rgb '#0072b2' notitle, \
  $series_6 using 1:2 with linespoints lw 2 pt 7 lc rgb '#e51e10' notitle
set lmargin at screen 0.5385
set rmargin at screen 0.9781
set tmargin at screen 0.7786
set bmargin at screen 0.2890
set title 'compatibility, 500 letters'
plot \
  23.8250 with lines dt 2 lw 2 lc rgb '#a0a0a0' notitle, \
  $series_1 using 1:6:7 with filledcurves lc rgb '#9400d3' notitle, \
  $series_2 using 1:6:7 with filledcurves lc rgb '#009e73' notitle, \
  $series_3 using 1:6:7 with filledcurves lc rgb '#56b4e9' notitle, \
  $series_4 using 1:6:7 with filledcurves lc rgb '#e69f00' notitle, \
  $series_5 using 1:6:7 with filledcurves lc rgb '#0072b2' notitle, \
  $series_6 using 1:6:7 with filledcurves lc rgb '#e51e10' notitle, \
  $series_1 using 1:5 with linespoints lw 2 pt 7 lc rgb '#9400d3' notitle, \
  $series_2 using 1:5 with linespoints lw 2 pt 7 lc rgb '#009e73' notitle, \
  $series_3 using 1:5 with linespoints lw 2 pt 7 lc rgb '#56b4e9' notitle, \
  $series_4 using 1:5 with linespoints lw 2 pt 7 lc rgb '#e69f00' notitle, \
  $series_5 using 1:5 with linespoints lw 2 pt 7 lc rgb '#0072b2' notitle, \
  $series_6 using 1:5 with linespoints lw 2 pt 7 lc rgb '#e51e10' notitle
set lmargin at screen 0.0000
set rmargin at screen 1.0000
set tmargin at screen 0.1259
set bmargin at screen 0.0233
unset title
unset xlabel
unset border
unset tics
unset grid
set key center center vertical maxrows 2 Left reverse samplen 3 width -4
plot NaN notitle, \
  keyentry with linespoints lw 2 pt 7 lc rgb '#9400d3' title 'isothermal, 0 % negative', \
  keyentry with linespoints lw 2 pt 7 lc rgb '#009e73' title 'isothermal, 20 % negative', \
  keyentry with linespoints lw 2 pt 7 lc rgb '#56b4e9' title 'lmer:8, 0 % negative', \
  keyentry with linespoints lw 2 pt 7 lc rgb '#e69f00' title 'lmer:8, 20 % negative', \
  keyentry with linespoints lw 2 pt 7 lc rgb '#0072b2' title 'lmer:10, 0 % negative', \
  keyentry with linespoints lw 2 pt 7 lc rgb '#e51e10' title 'lmer:10, 20 % negative', \
  keyentry with lines dt 2 lw 2 lc rgb '#a0a0a0' title 'two random chains'
unset multiplot
