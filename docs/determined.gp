# The share of chains that their own 30 and 32 C rows determine (no other
# chain of the same length has exactly those rows), against chain length:
# random chains, windows of a bacterial assembly and of the lambda phage,
# and the classical figures for random DNA and a spectrum of every l-letter
# word. Figures from the sweeps in methods.md ("Determined chains in larger
# samples"). Draw it again with:
#   gnuplot determined.gp > determined.svg
set terminal svg size 720,480 dynamic noenhanced font 'Sans,12' background rgb 'white'
set title "Chains their 30/32 C spectrum determines"
set xlabel 'chain length (letters)'
set ylabel 'share determined'
set logscale x
set xrange [80:6500]
set yrange [0:1.05]
set xtics (100, 200, 500, 1000, 2000, 5000)
set grid
set key left bottom Left reverse at graph 0.02, graph 0.04 box opaque
# letters, share: 1000 random chains a length (seed 7); kaptive windows
# every 10 L letters (5317 to 125 a length); lambda windows every L/4
# (1937 to 35 a length). At 5000 letters no chain is determined (the
# search's bound left 1, 8 and 2 open).
$random << EOD
100 1.000
200 1.000
500 0.993
1000 0.875
2000 0.316
5000 0.000
EOD
$kaptive << EOD
100 0.994
200 0.952
500 0.595
1000 0.181
2000 0.018
5000 0.000
EOD
$lambda << EOD
100 0.997
200 0.983
500 0.852
1000 0.571
2000 0.255
5000 0.000
EOD
# Arratia, Martin, Reinert and Waterman: l = 10 at 568 letters, l = 12 at 2814.
$classical << EOD
568 0.97
2814 0.93
EOD
plot $random using 1:2 with linespoints lw 2 pt 7 title 'random chains', \
     $kaptive using 1:2 with linespoints lw 2 pt 5 title 'kaptive windows', \
     $lambda using 1:2 with linespoints lw 2 pt 9 title 'lambda windows', \
     $classical using 1:2 with points pt 6 ps 2 lc rgb 'black' title 'l-letter spectrum', \
     $classical using 1:2:(sprintf('l = %d', $1 < 1000 ? 10 : 12)) with labels offset 0,-1.3 notitle
